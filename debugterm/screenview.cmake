# The painted receive pane over the character screen.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_screenview STATIC
    ${CMAKE_CURRENT_LIST_DIR}/screenview/ScreenView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenview/ScreenView.h)
  zirko_export_folder(zirko_screenview ${CMAKE_CURRENT_LIST_DIR}/screenview)
  target_link_libraries(zirko_screenview PUBLIC zirko_screen zirko_settings Qt6::Widgets)
endif()
