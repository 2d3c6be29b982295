if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_tools_objcodeform GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/objcodeform/GenerateFormTest.cpp
    LIBS zirko_objcodeform Qt6::Test)
endif()
