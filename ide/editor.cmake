# The editor pages' widgets: QScintilla views bound to the core's texts, split view,
# bookmarks, editor options and printing.
if(NOT ZIRKO_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS PrintSupport)

  add_library(zirko_editorview STATIC
    ${CMAKE_CURRENT_LIST_DIR}/editor/EditorOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/EditorPageWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/EditorPrint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/EditorView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/ViewBinding.cpp)
  zirko_export_folder(zirko_editorview ${CMAKE_CURRENT_LIST_DIR}/editor)
  target_link_libraries(zirko_editorview PUBLIC zirko_editorcore zirko_settings
    zirko_preferences_rules
    Qt6::Widgets Qt6::PrintSupport zirko_qscintilla)
endif()
