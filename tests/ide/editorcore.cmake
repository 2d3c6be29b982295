zirko_add_test(NAME test_editorcore
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core/PagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core/DirectiveTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core/CompileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core/RetokenizeTest.cpp
  LIBS zirko_editorcore Qt6::Test)
