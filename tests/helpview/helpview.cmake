zirko_add_test(NAME test_helpview_rules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rules/HelpViewRulesTest.cpp
  LIBS zirko_helpview_rules)
set_target_properties(test_helpview_rules PROPERTIES AUTOMOC OFF)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_helpview_form GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/form/BrowserFormTest.cpp
    LIBS zirko_helpview_form Qt6::Test)
  target_compile_definitions(test_helpview_form PRIVATE
    ZIRKO_HELPVIEW="$<TARGET_FILE:HelpView>" ZIRKO_HELP_DIR="$<TARGET_PROPERTY:zirko_help_pages,ZIRKO_HELP_DIR>")
  add_dependencies(test_helpview_form HelpView zirko_help_link zirko_help_pages)
endif()

# The pages in the build's Help folder against the tokenizer and the command-line parser.
zirko_add_test(NAME test_helpview_pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages/HelpPagesTest.cpp
  LIBS zirko_tokenizer_internals zirko_cmdline)
set_target_properties(test_helpview_pages PROPERTIES AUTOMOC OFF)
target_compile_definitions(test_helpview_pages PRIVATE
  ZIRKO_HELP_DIR="$<TARGET_PROPERTY:zirko_help_pages,ZIRKO_HELP_DIR>")
add_dependencies(test_helpview_pages zirko_help_pages)
