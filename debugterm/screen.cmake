# The debug terminal's character screen (no widgets).
add_library(zirko_screen STATIC
  ${CMAKE_CURRENT_LIST_DIR}/screen/ScreenConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/Screen.cpp)
target_include_directories(zirko_screen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
