if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_editor_shell
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell/EditorShellTest.cpp
    LIBS zirko_shell)
endif()
