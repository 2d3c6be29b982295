# The I/O item lists of the instruction compilers.
target_sources(zirko_tokenizer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/item_lists.cpp
)
