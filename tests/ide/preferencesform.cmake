zirko_add_test(NAME test_scheme_display
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preferencesform/SchemeDisplayTest.cpp
  LIBS zirko_scheme_display)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_setting_binder GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/preferencesform/SettingBinderTest.cpp
    LIBS zirko_preferencesform Qt6::Test)
endif()

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_preferences_form GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/preferencesform/PreferencesFormTest.cpp
    LIBS zirko_preferencesform zirko_tokenizer Qt6::Test)
endif()
