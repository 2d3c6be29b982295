# The painted receive pane over the character screen.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_screenview STATIC
    ${CMAKE_CURRENT_LIST_DIR}/screenview/ScreenView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenview/ScreenView.h)
  target_include_directories(zirko_screenview PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(zirko_screenview PUBLIC zirko_screen zirko_settings Qt6::Widgets)
endif()
