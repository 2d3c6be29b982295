# Declarations, constant evaluation and the token stream of the second-generation compiler.
target_sources(zirko_tokenizer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/constant_eval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/declarations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream.cpp
)
