zirko_add_test(NAME test_tm1_tokenizer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tm1/TM1EncodingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tm1/TM1ErrorsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tm1/TM1ProgramsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tm1/TM1WordsTest.cpp
  LIBS zirko_tm1)
set_target_properties(test_tm1_tokenizer PROPERTIES AUTOMOC OFF)
