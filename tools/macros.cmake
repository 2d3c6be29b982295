# Macro keys: the set, its file format and what a macro key sends.
add_library(zirko_macros STATIC
  ${CMAKE_CURRENT_LIST_DIR}/macros/MacroSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/macros/MacroFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/macros/MacroSender.cpp)
target_include_directories(zirko_macros PUBLIC ${CMAKE_CURRENT_LIST_DIR})
