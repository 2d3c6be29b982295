# Conditional compilation of the second-generation compiler.
target_sources(zirko_tokenizer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/condcomp.cpp
)
