zirko_add_test(NAME test_preference_rules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preferences/PreferenceRulesTest.cpp
  LIBS zirko_preferences_rules zirko_tokenizer)
