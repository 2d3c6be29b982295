# Syntax highlighting without widgets: line scanner, reserved words, schemes, style table and
# the case queue.
add_library(zirko_highlight_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/highlight/CaseChanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highlight/LineScanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highlight/ReservedWords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highlight/SchemeTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highlight/StyleTable.cpp)
zirko_export_folder(zirko_highlight_core ${CMAKE_CURRENT_LIST_DIR}/highlight)
target_link_libraries(zirko_highlight_core PUBLIC zirko_settings zirko_tokenizer)
set_target_properties(zirko_highlight_core PROPERTIES AUTOMOC OFF)

# The lexer, view styles and automatic case over QScintilla.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_highlight STATIC
    ${CMAKE_CURRENT_LIST_DIR}/highlight/CaseApplier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/highlight/Highlighter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/highlight/TbasicLexer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/highlight/ViewStyles.cpp)
  target_link_libraries(zirko_highlight PUBLIC zirko_highlight_core zirko_qscintilla)
endif()
