zirko_add_test(NAME test_tokenizer_cond
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CondCompTest.cpp
  LIBS zirko_tokenizer_internals)
set_target_properties(test_tokenizer_cond PROPERTIES AUTOMOC OFF)
