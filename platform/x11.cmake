# X11 desktop pieces on xcb: a launch's activation and the end of its feedback.
if(NOT ZIRKO_CORE_ONLY)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
  add_library(zirko_x11 STATIC ${CMAKE_CURRENT_LIST_DIR}/x11/LaunchActivation.cpp)
  zirko_export_folder(zirko_x11 ${CMAKE_CURRENT_LIST_DIR}/x11)
  target_link_libraries(zirko_x11 PUBLIC Qt6::Gui PRIVATE PkgConfig::XCB)
endif()
