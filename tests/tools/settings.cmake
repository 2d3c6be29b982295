zirko_add_test(NAME test_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings/SettingFormatsTest.cpp
  LIBS zirko_settings zirko_portlist)
