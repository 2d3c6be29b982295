# Syntax highlighting without widgets: line scanner, reserved words, schemes, style table and
# the case queue.
add_library(zirko_highlight_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/highlight/CaseChanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highlight/LineScanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highlight/ReservedWords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highlight/SchemeTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highlight/StyleTable.cpp)
target_include_directories(zirko_highlight_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_highlight_core PUBLIC zirko_settings zirko_tokenizer)
set_target_properties(zirko_highlight_core PROPERTIES AUTOMOC OFF)
