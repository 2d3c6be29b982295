# Simulators for the simulator, identification and download tests and the benchmarks (no
# test framework: the tests check what the simulators did).
add_library(zirko_test_sim STATIC ${CMAKE_CURRENT_LIST_DIR}/SimProcess.cpp)
target_include_directories(zirko_test_sim PUBLIC ${CMAKE_CURRENT_LIST_DIR}
  ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(zirko_test_sim PUBLIC ZIRKO_SIM_PATH="$<TARGET_FILE:zirko-sim>")
add_dependencies(zirko_test_sim zirko-sim)

find_package(nlohmann_json REQUIRED)
zirko_add_test(NAME sim_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimTest.cpp
  LIBS zirko_test_sim nlohmann_json::nlohmann_json)
