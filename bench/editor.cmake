# Editor pages: keystroke to repaint on a 64 KB page, memory with sixteen split pages.
if(NOT ZIRKO_CORE_ONLY)
  add_executable(bench_editor ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp)
  target_link_libraries(bench_editor PRIVATE zirko_editorview Qt6::Test benchmark::benchmark)
  target_compile_definitions(bench_editor PRIVATE ZIRKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
