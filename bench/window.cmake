# The main window: start to first paint of the real Zirkow, keystroke to repaint on a 64 KB
# page with highlighting, memory with sixteen highlighted split pages.
if(NOT ZIRKO_CORE_ONLY)
  add_executable(bench_window ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
  target_link_libraries(bench_window PRIVATE zirko_window Qt6::Test benchmark::benchmark)
  target_compile_definitions(bench_window PRIVATE ZIRKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZIRKO_BENCH_ZIRKOW="$<TARGET_FILE:Zirkow>")
  add_dependencies(bench_window Zirkow)
endif()
