# Test support with simulators on a port map, and the identification tests.
add_library(zirko_test_comm STATIC ${CMAKE_CURRENT_LIST_DIR}/CommFixture.cpp)
target_link_libraries(zirko_test_comm PUBLIC zirko_test_sim zirko_report Qt6::Core)

zirko_add_test(NAME identify_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/IdentifyTest.cpp
  LIBS zirko_identify zirko_test_comm nlohmann_json::nlohmann_json)

zirko_add_test(NAME tm1_reports_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/TM1ReportsTest.cpp
  LIBS zirko_tm1_reports)
