if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_ui
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DialogsTest.cpp
    LIBS zirko_ui)
  zirko_add_test(NAME test_ui_headless
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HeadlessTest.cpp
    LIBS zirko_ui)
endif()
