zirko_add_test(NAME test_tips SOURCES ${CMAKE_CURRENT_LIST_DIR}/tips/TipsTest.cpp
  LIBS zirko_tips)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_tips_form GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tips/TipsFormTest.cpp
    LIBS zirko_tips_ui zirko_datafiles)
endif()
