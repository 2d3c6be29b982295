zirko_add_test(NAME test_tokenizer_decl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ConstantEvalTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeclarationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StreamTest.cpp
  LIBS zirko_tokenizer_internals)
