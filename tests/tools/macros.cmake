zirko_add_test(NAME test_tools_macros
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MacrosTest.cpp
  LIBS zirko_macros)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_tools_macros_form GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MacrosFormTest.cpp
    LIBS zirko_macros_ui)
endif()
