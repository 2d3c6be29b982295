# Our registry: a hierarchical key store in INI files under the XDG config directory.
add_library(zirko_registry STATIC
  ${CMAKE_CURRENT_LIST_DIR}/registry/Registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry/XdgDirs.cpp)
zirko_export_folder(zirko_registry ${CMAKE_CURRENT_LIST_DIR}/registry)
target_link_libraries(zirko_registry PUBLIC Qt6::Core zirko_filenames)
