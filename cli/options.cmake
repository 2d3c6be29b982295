# The option tables every command-line tool parses and prints its help from.
add_library(zirko_cli_options STATIC ${CMAKE_CURRENT_LIST_DIR}/options/OptionTable.cpp)
zirko_export_folder(zirko_cli_options ${CMAKE_CURRENT_LIST_DIR}/options)
set_target_properties(zirko_cli_options PROPERTIES AUTOMOC OFF)
