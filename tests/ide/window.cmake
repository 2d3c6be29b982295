if(NOT ZIRKO_CORE_ONLY)
  # Not a test: writes PNG files of the main window's states for a person to look at.
  add_executable(zirko-screenshots ${CMAKE_CURRENT_LIST_DIR}/window/Screenshots.cpp)
  target_link_libraries(zirko-screenshots PRIVATE zirko_window Qt6::Test)
  target_compile_definitions(zirko-screenshots PRIVATE ZIRKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
