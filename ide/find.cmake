# Find and replace: the history lists, button rules and window placement without widgets;
# the search engine over QScintilla and the Find/Replace window.
add_library(zirko_find_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/find/FindHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find/FindRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find/MatchPlacement.cpp)
zirko_export_folder(zirko_find_core ${CMAKE_CURRENT_LIST_DIR}/find)
target_link_libraries(zirko_find_core PUBLIC zirko_settings Qt6::Core)
set_target_properties(zirko_find_core PROPERTIES AUTOMOC OFF)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_find STATIC
    ${CMAKE_CURRENT_LIST_DIR}/find/FindReplace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/find/SearchEngine.cpp)
  target_link_libraries(zirko_find PUBLIC zirko_find_core zirko_highlight)
endif()
