# The editor's main window: the action table, menus, toolbar, status bar, tabs over the
# core's pages, the windowed prompts and the interactive start.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_window STATIC
    ${CMAKE_CURRENT_LIST_DIR}/window/ActionTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/EditorWindowStart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/InstanceHandOver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/MainForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/MainFormCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/MainFormExplorer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/MainFormMenus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/MainFormPreferences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/ProjectMemoryMap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/SaveAsDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/StatusPanels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/ToolbarIcons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/WindowPrompts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/WindowRules.cpp)
  zirko_export_folder(zirko_window ${CMAKE_CURRENT_LIST_DIR}/window)
  target_link_libraries(zirko_window PUBLIC zirko_app_forms zirko_cmdline zirko_editorview zirko_highlight
    zirko_explorer zirko_find zirko_associations_ui zirko_memorymap_ui zirko_tips_ui zirko_about_ui
    zirko_diagnostics_ui zirko_potscaling_ui zirko_objcodeform zirko_preferencesform zirko_instance
    zirko_x11 Qt6::Widgets Qt6::PrintSupport
    PRIVATE zirko_datafiles zirko_objcode)
endif()
