if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_zirkow SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/ZirkowTest.cpp
    LIBS zirko_test_comm Qt6::Core)
  target_compile_definitions(test_zirkow PRIVATE
    ZIRKO_TEST_ZIRKOW="$<TARGET_FILE:Zirkow>"
    ZIRKO_TEST_PIPE_MASTER="$<TARGET_FILE:zirko_test_pipe_master>"
    ZIRKO_TEST_EDITOR_CONSOLE="$<TARGET_FILE:EditorConsole>"
    ZIRKO_TEST_LOADER_CONSOLE="$<TARGET_FILE:LoaderConsole>"
    ZIRKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(test_zirkow Zirkow zirko_test_pipe_master EditorConsole LoaderConsole)

  zirko_add_test(NAME test_retokenize_form
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/RetokenizeFormTest.cpp
    LIBS zirko_app Qt6::Test)

  zirko_add_test(NAME test_error_box
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/ErrorBoxTest.cpp
    LIBS zirko_app)

  zirko_add_test(NAME test_windowless_prompts
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/WindowlessPromptsTest.cpp
    LIBS zirko_app zirko_test_comm Qt6::Test)

  zirko_add_test(NAME test_progress_refresh
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/ProgressRefreshTest.cpp
    LIBS zirko_app zirko_test_comm Qt6::Test)

  zirko_add_test(NAME test_terminal_handover
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/TerminalHandOverTest.cpp
    LIBS zirko_app zirko_test_comm Qt6::Test)
  target_compile_definitions(test_terminal_handover PRIVATE
    ZIRKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
