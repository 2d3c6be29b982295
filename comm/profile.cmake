# The messages of identification and download, and the profile that chooses the editor's or
# the loader's (no Qt).
add_library(zirko_comm_profile STATIC ${CMAKE_CURRENT_LIST_DIR}/profile/CommProfile.cpp)
zirko_export_folder(zirko_comm_profile ${CMAKE_CURRENT_LIST_DIR}/profile)
target_link_libraries(zirko_comm_profile PRIVATE zirko_module_facts)
set_target_properties(zirko_comm_profile PROPERTIES AUTOMOC OFF)
