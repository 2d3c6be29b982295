# Finding the data files our programs ship: user copy, beside the program, share folder.
add_library(zirko_datafiles STATIC ${CMAKE_CURRENT_LIST_DIR}/datafiles/DataFiles.cpp)
zirko_export_folder(zirko_datafiles ${CMAKE_CURRENT_LIST_DIR}/datafiles)
target_link_libraries(zirko_datafiles PUBLIC Qt6::Core PRIVATE zirko_registry)
