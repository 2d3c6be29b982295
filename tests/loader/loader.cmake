find_package(nlohmann_json 3 REQUIRED)

zirko_add_test(NAME test_loader_cmdline
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoaderCommandLineTest.cpp
  LIBS zirko_loader_run)

zirko_add_test(NAME test_loader_run
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoaderRunTest.cpp
  LIBS zirko_loader_run zirko_test_comm nlohmann_json::nlohmann_json)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_loader_intro GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/IntroFormTest.cpp
    LIBS zirko_loader_windows Qt6::Test)
endif()

# The programs end to end: zirko-tokenize --object-code writes what the loader downloads.
if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_loader_programs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoaderProgramTest.cpp
    LIBS zirko_test_comm zirko_objcode nlohmann_json::nlohmann_json Qt6::Core)
  target_compile_definitions(test_loader_programs PRIVATE
    ZIRKO_TEST_TOKENIZE="$<TARGET_FILE:zirko-tokenize>"
    ZIRKO_TEST_LOADER="$<TARGET_FILE:ZirkoLoader>"
    ZIRKO_TEST_ZIRKOW="$<TARGET_FILE:Zirkow>"
    ZIRKO_TEST_PIPE_MASTER="$<TARGET_FILE:zirko_test_pipe_master>"
    ZIRKO_TEST_LOADER_CONSOLE="$<TARGET_FILE:LoaderConsole>"
    ZIRKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(test_loader_programs zirko-tokenize ZirkoLoader Zirkow
    zirko_test_pipe_master LoaderConsole)
endif()
