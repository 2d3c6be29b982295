# Tokenizer compile speed against memcpy of the same source, and allocations per compile.
add_executable(tokenizer_bench ${CMAKE_CURRENT_LIST_DIR}/tokenizer_bench.cpp)
target_link_libraries(tokenizer_bench PRIVATE zirko_tokenizer_internals benchmark::benchmark)
target_compile_definitions(tokenizer_bench PRIVATE ZIRKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
set_target_properties(tokenizer_bench PROPERTIES AUTOMOC OFF)
