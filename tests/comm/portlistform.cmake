zirko_add_test(NAME test_portlist_model
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/portlistform/PortListModelTest.cpp
  LIBS zirko_portlistform_model)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_portlist_forms GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/portlistform/PortListFormTest.cpp
    LIBS zirko_portlistform Qt6::Test)
endif()
