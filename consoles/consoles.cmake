# The two pipe consoles: option rules and message building (no windows), the shared window
# and main routine, and the two programs.
add_library(zirko_consolerules STATIC ${CMAKE_CURRENT_LIST_DIR}/rules/ConsoleOptions.cpp)
zirko_export_folder(zirko_consolerules ${CMAKE_CURRENT_LIST_DIR}/rules)
target_link_libraries(zirko_consolerules PUBLIC Qt6::Core zirko_report)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_consoles STATIC
    ${CMAKE_CURRENT_LIST_DIR}/form/ConsoleForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form/ConsoleMain.cpp)
  zirko_export_folder(zirko_consoles ${CMAKE_CURRENT_LIST_DIR}/form)
  target_link_libraries(zirko_consoles PUBLIC zirko_consolerules zirko_pipe zirko_ui
    Qt6::Widgets PRIVATE zirko_cli_options zirko_settings)

  foreach(console EditorConsole LoaderConsole)
    add_executable(${console} ${CMAKE_CURRENT_LIST_DIR}/${console}.cpp)
    target_link_libraries(${console} PRIVATE zirko_consoles)
    set_target_properties(${console} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/consoles)
  endforeach()
endif()
