# The shell composition every Zirkow mode builds on: tokenizer, search list, its window and
# hotplug, progress window, macro keys, debug terminals and the editor core, wired once.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_shell STATIC ${CMAKE_CURRENT_LIST_DIR}/shell/EditorShell.cpp)
  zirko_export_folder(zirko_shell ${CMAKE_CURRENT_LIST_DIR}/shell)
  target_link_libraries(zirko_shell PUBLIC zirko_editorcore zirko_progress_forms zirko_terminal
    zirko_macros_ui zirko_portlist zirko_portlistform zirko_portwatch zirko_settings zirko_ui Qt6::Widgets)
endif()
