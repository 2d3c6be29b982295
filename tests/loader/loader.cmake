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
