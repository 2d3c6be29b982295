# The debug terminal window flooded through a pseudo-terminal: throughput and the longest
# event-loop gap in each display mode.
if(NOT ZIRKO_CORE_ONLY)
  add_executable(bench_terminal ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.cpp)
  target_link_libraries(bench_terminal PRIVATE zirko_terminal benchmark::benchmark)
endif()
