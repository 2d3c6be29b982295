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

# The real Zirkow on a private X server, driven with xdotool.
if(NOT ZIRKO_CORE_ONLY)
  find_program(ZIRKO_XVFB_RUN xvfb-run)
  find_program(ZIRKO_XDOTOOL xdotool)
  add_executable(test_window_end_to_end
    ${CMAKE_CURRENT_LIST_DIR}/window/WindowEndToEndTest.cpp)
  target_link_libraries(test_window_end_to_end PRIVATE zirko_test_comm Qt6::Core
    GTest::gtest GTest::gtest_main)
  target_include_directories(test_window_end_to_end PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(test_window_end_to_end PRIVATE
    ZIRKO_TEST_ZIRKOW="$<TARGET_FILE:Zirkow>")
  add_dependencies(test_window_end_to_end Zirkow)
  if(ZIRKO_XVFB_RUN AND ZIRKO_XDOTOOL)
    add_test(NAME test_window_end_to_end
      COMMAND ${ZIRKO_XVFB_RUN} -a -s "-screen 0 1280x800x24"
              $<TARGET_FILE:test_window_end_to_end>)
    set_tests_properties(test_window_end_to_end PROPERTIES TIMEOUT 300)
  endif()
endif()
