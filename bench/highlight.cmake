# Highlighting on a 64 KB file: scanning, a keystroke's restyle, a restyle after a scheme
# change. Runs on Qt's offscreen platform: QT_QPA_PLATFORM=offscreen build/bench/highlight_bench
if(NOT ZIRKO_CORE_ONLY)
  add_executable(highlight_bench ${CMAKE_CURRENT_LIST_DIR}/highlight_bench.cpp)
  target_link_libraries(highlight_bench PRIVATE zirko_highlight Qt6::Test benchmark::benchmark)
endif()
