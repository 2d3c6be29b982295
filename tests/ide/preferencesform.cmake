zirko_add_test(NAME test_scheme_display
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preferencesform/SchemeDisplayTest.cpp
  LIBS zirko_scheme_display)
