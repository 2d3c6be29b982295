# The editor pages' widgets: QScintilla views bound to the core's texts, split view,
# bookmarks, editor options and printing.
if(NOT ZIRKO_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
  find_library(ZIRKO_QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 REQUIRED)

  add_library(zirko_editorview STATIC
    ${CMAKE_CURRENT_LIST_DIR}/editor/EditorOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/EditorPageWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/EditorPrint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/EditorView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/ViewBinding.cpp)
  target_include_directories(zirko_editorview PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(zirko_editorview PUBLIC zirko_editorcore zirko_settings
    Qt6::Widgets Qt6::PrintSupport ${ZIRKO_QSCINTILLA_LIBRARY})
endif()
