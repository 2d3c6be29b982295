# Throughput of the debug terminal screen: the model alone, and with its painted view.
add_executable(bench_screen ${CMAKE_CURRENT_LIST_DIR}/screen_bench.cpp)
target_link_libraries(bench_screen PRIVATE zirko_screen benchmark::benchmark)

if(NOT ZIRKO_CORE_ONLY)
  add_executable(bench_screen_view ${CMAKE_CURRENT_LIST_DIR}/screen_bench.cpp)
  target_compile_definitions(bench_screen_view PRIVATE ZIRKO_BENCH_SCREEN_VIEW)
  target_link_libraries(bench_screen_view PRIVATE zirko_screenview benchmark::benchmark)
endif()
