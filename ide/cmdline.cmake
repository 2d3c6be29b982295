# The editor's command line: switches, file argument, checks, failures and help text.
add_library(zirko_cmdline STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cmdline/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmdline/CommandLineErrors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmdline/HelpText.cpp)
target_include_directories(zirko_cmdline PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_cmdline PUBLIC Qt6::Core zirko_report)
