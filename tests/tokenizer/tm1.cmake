zirko_add_test(NAME test_tm1_tokenizer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_encoding_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_errors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_programs_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_words_test.cpp
  LIBS zirko_tm1)
set_target_properties(test_tm1_tokenizer PROPERTIES AUTOMOC OFF)
