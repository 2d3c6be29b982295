# The command-line engine that the editor and the loader share, and the editor's command
# line: switches, file argument, checks, failures and help text.
add_library(zirko_cmdline STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cmdline/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmdline/CommandLineEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmdline/CommandLineErrors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmdline/HelpText.cpp)
zirko_export_folder(zirko_cmdline ${CMAKE_CURRENT_LIST_DIR}/cmdline)
target_link_libraries(zirko_cmdline PUBLIC Qt6::Core zirko_report zirko_filenames)
