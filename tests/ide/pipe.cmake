add_executable(zirko_test_pipe_master ${CMAKE_CURRENT_LIST_DIR}/pipe/ScriptedMaster.cpp)
target_link_libraries(zirko_test_pipe_master PRIVATE zirko_pipe)

zirko_add_test(NAME test_pipe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pipe/PipeTest.cpp
  LIBS zirko_pipemode)
target_compile_definitions(test_pipe PRIVATE
  ZIRKO_TEST_PIPE_MASTER="$<TARGET_FILE:zirko_test_pipe_master>")
add_dependencies(test_pipe zirko_test_pipe_master)
