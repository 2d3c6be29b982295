# The desktop's trash: files and folders moved there with their restore information.
add_library(zirko_trash STATIC ${CMAKE_CURRENT_LIST_DIR}/trash/Trash.cpp)
zirko_export_folder(zirko_trash ${CMAKE_CURRENT_LIST_DIR}/trash)
target_link_libraries(zirko_trash PUBLIC Qt6::Core zirko_filenames zirko_registry)
