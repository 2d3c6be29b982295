# zirko-sim: the module simulator on a pseudo-terminal.
add_library(zirko_sim_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sim/SimOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim/SimModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim/SimLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim/SimLog.cpp)
zirko_export_folder(zirko_sim_core ${CMAKE_CURRENT_LIST_DIR}/sim)
find_package(nlohmann_json REQUIRED)
target_link_libraries(zirko_sim_core PUBLIC zirko_module_facts
  PRIVATE zirko_ports_dir nlohmann_json::nlohmann_json)

add_executable(zirko-sim ${CMAKE_CURRENT_LIST_DIR}/sim/main.cpp)
target_link_libraries(zirko-sim PRIVATE zirko_sim_core)
set_target_properties(zirko-sim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/comm)
