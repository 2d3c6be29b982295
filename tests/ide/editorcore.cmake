zirko_add_test(NAME test_editorcore
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core/PagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core/DirectiveTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core/CompileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core/EditorMessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core/RetokenizeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core/ObjectCodeSourceTest.cpp
  LIBS zirko_editorcore Qt6::Test)
find_package(nlohmann_json 3 REQUIRED)
zirko_add_test(NAME test_editorcore_run
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core/RunFlowTest.cpp
  LIBS zirko_editorcore zirko_test_comm nlohmann_json::nlohmann_json Qt6::Test)
