# Scan and download times against zirko-sim, next to what the protocol needs.
add_executable(bench_comm ${CMAKE_CURRENT_LIST_DIR}/comm_bench.cpp)
target_link_libraries(bench_comm PRIVATE zirko_download zirko_test_comm benchmark::benchmark)
