# zirko-tokenize as a process on real files and projects, and its pieces.
zirko_add_test(NAME test_zirko_tokenize
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tokenize/ZirkoTokenizeTest.cpp
  LIBS zirko_tokenize_tool)
target_compile_definitions(test_zirko_tokenize PRIVATE
  ZIRKO_TOKENIZE_BIN="$<TARGET_FILE:zirko-tokenize>")
add_dependencies(test_zirko_tokenize zirko-tokenize)
# The editor's own batch Tokenize, where the editor is built, for the one compile rule.
if(TARGET Zirkow)
  target_compile_definitions(test_zirko_tokenize PRIVATE ZIRKO_TEST_ZIRKOW="$<TARGET_FILE:Zirkow>")
  add_dependencies(test_zirko_tokenize Zirkow)
endif()
