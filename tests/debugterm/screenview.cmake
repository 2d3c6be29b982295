if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_debugterm_screenview GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScreenViewTest.cpp
    LIBS zirko_screenview Qt6::Test)
endif()
