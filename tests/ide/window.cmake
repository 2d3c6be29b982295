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
