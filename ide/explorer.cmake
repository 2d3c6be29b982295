# The explorer panel: its rules and file management without widgets, then the panel, the
# directory browser and the favourite name window.
add_library(zirko_explorer_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/explorer/ExplorerRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explorer/FileOperations.cpp)
zirko_export_folder(zirko_explorer_core ${CMAKE_CURRENT_LIST_DIR}/explorer)
target_link_libraries(zirko_explorer_core PUBLIC zirko_editorcore zirko_trash zirko_filenames)
set_target_properties(zirko_explorer_core PROPERTIES AUTOMOC OFF)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_explorer STATIC
    ${CMAKE_CURRENT_LIST_DIR}/explorer/DirBrowse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/explorer/Explorer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/explorer/FavoriteNameForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/explorer/FolderTree.cpp)
  target_link_libraries(zirko_explorer PUBLIC zirko_explorer_core zirko_ui Qt6::Widgets)
endif()
