zirko_add_test(NAME test_tokenizer_limits
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LimitsTest.cpp
  LIBS zirko_tokenizer_internals)
set_target_properties(test_tokenizer_limits PROPERTIES AUTOMOC OFF)
