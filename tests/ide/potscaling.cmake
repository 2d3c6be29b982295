zirko_add_test(NAME test_potscaling
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotScalingTest.cpp
  LIBS zirko_potscaling zirko_identify zirko_test_comm)

if(NOT ZIRKO_CORE_ONLY)
  find_package(nlohmann_json REQUIRED)
  zirko_add_test(NAME test_potscaling_form GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotScalingFormTest.cpp
    LIBS zirko_potscaling_ui zirko_test_comm nlohmann_json::nlohmann_json)
endif()
