# HelpView: its rules without windows, its window and program, and the help pages, copied
# with a link to the program into the Help folder below the editor's, where the editor's
# Help menu looks for them. HelpView links nothing else of ours.
add_library(zirko_helpview_rules STATIC ${CMAKE_CURRENT_LIST_DIR}/rules/HelpViewRules.cpp)
target_include_directories(zirko_helpview_rules PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_helpview_rules PUBLIC Qt6::Core)
set_target_properties(zirko_helpview_rules PROPERTIES AUTOMOC OFF)

set(ZIRKO_HELP_DIR ${CMAKE_BINARY_DIR}/ide/Help)
file(GLOB zirko_help_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pages/*)
set(zirko_help_copies)
foreach(page IN LISTS zirko_help_pages)
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${ZIRKO_HELP_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${ZIRKO_HELP_DIR}/${name}
    DEPENDS ${page}
    COMMENT "Help page ${name}")
  list(APPEND zirko_help_copies ${ZIRKO_HELP_DIR}/${name})
endforeach()
add_custom_target(zirko_help_pages ALL DEPENDS ${zirko_help_copies})
set_target_properties(zirko_help_pages PROPERTIES ZIRKO_HELP_DIR ${ZIRKO_HELP_DIR})

if(NOT ZIRKO_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
  add_library(zirko_helpview_form STATIC ${CMAKE_CURRENT_LIST_DIR}/form/BrowserForm.cpp)
  target_link_libraries(zirko_helpview_form PUBLIC zirko_helpview_rules Qt6::Widgets
    Qt6::PrintSupport)

  add_executable(HelpView ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
  target_link_libraries(HelpView PRIVATE zirko_helpview_form zirko_cli_options zirko_settings)
  set_target_properties(HelpView PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/helpview)

  # The link's own name is the program's identity; a relative target keeps the build movable.
  set(zirko_help_link "${ZIRKO_HELP_DIR}/BASIC Zirko Help")
  file(RELATIVE_PATH zirko_help_target ${ZIRKO_HELP_DIR} ${CMAKE_BINARY_DIR}/helpview/HelpView)
  add_custom_command(OUTPUT ${zirko_help_link}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIRKO_HELP_DIR}
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${zirko_help_target} ${zirko_help_link}
    DEPENDS HelpView
    COMMENT "Help program link")
  add_custom_target(zirko_help_link ALL DEPENDS ${zirko_help_link})
endif()
