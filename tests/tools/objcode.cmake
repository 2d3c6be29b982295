zirko_add_test(NAME test_tools_objcode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/objcode/ObjectCodeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/objcode/LoaderBundleTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/objcode/GenerateModelTest.cpp
  LIBS zirko_objcode)
target_compile_definitions(test_tools_objcode PRIVATE
  ZIRKO_TEST_BUNDLE="$<TARGET_FILE:zirko-bundle>")
add_dependencies(test_tools_objcode zirko-bundle)
