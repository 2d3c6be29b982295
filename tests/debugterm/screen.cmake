zirko_add_test(NAME test_debugterm_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScreenTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ScreenModesTest.cpp
  LIBS zirko_screen)

zirko_add_test(NAME test_debugterm_screen_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScreenSettingsTest.cpp
  LIBS zirko_screen_settings)
