if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_window_rules
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/WindowRulesTest.cpp
    LIBS zirko_window)
  zirko_add_test(NAME test_window GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/MainFormTest.cpp
    LIBS zirko_window Qt6::Test)

  # Not a test: writes PNG files of the main window's states for a person to look at.
  add_executable(zirko-screenshots ${CMAKE_CURRENT_LIST_DIR}/window/Screenshots.cpp)
  target_link_libraries(zirko-screenshots PRIVATE zirko_window Qt6::Test)
  target_compile_definitions(zirko-screenshots PRIVATE ZIRKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_window_run GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/WindowRunTest.cpp
    LIBS zirko_window zirko_test_comm nlohmann_json::nlohmann_json Qt6::Test)
endif()

# Later starts of the real Zirkow against this test's main window and against a real one.
if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_instance_hand_over GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/InstanceHandOverTest.cpp
    LIBS zirko_window Qt6::Test)
  target_compile_definitions(test_instance_hand_over PRIVATE
    ZIRKO_TEST_ZIRKOW="$<TARGET_FILE:Zirkow>")
  add_dependencies(test_instance_hand_over Zirkow)
endif()

# The real Zirkow on a private X server of the test's own, driven with xdotool.
if(NOT ZIRKO_CORE_ONLY)
  find_program(ZIRKO_XVFB Xvfb)
  find_program(ZIRKO_XDOTOOL xdotool)
  if(ZIRKO_XVFB AND ZIRKO_XDOTOOL)
    zirko_add_test(NAME test_window_end_to_end
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/WindowEndToEndTest.cpp
      LIBS zirko_test_comm nlohmann_json::nlohmann_json Qt6::Core PkgConfig::XCB)
    target_compile_definitions(test_window_end_to_end PRIVATE
      ZIRKO_TEST_ZIRKOW="$<TARGET_FILE:Zirkow>"
      ZIRKO_TEST_TOKENIZE="$<TARGET_FILE:zirko-tokenize>")
    add_dependencies(test_window_end_to_end Zirkow zirko-tokenize)
  endif()
endif()

# Every command of the window in turn, its modal windows rejected.
if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_window_smoke GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/WindowSmokeTest.cpp
    LIBS zirko_window Qt6::Test)
endif()
