if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_about_form GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/about/AboutFormTest.cpp
    LIBS zirko_about_ui Qt6::Test)
endif()
