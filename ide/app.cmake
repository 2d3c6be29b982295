# The editor program Zirkow: start, command-line modes and the batch and pipe operations.
if(NOT ZIRKO_CORE_ONLY)
  # What the windowless modes and the main window both show: the error box, the module
  # mismatch dialog and the windowless composition with its prompts.
  add_library(zirko_app_forms STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app/ErrorBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/RetokenizeForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/WindowlessEditor.cpp)
  zirko_export_folder(zirko_app_forms ${CMAKE_CURRENT_LIST_DIR}/app)
  target_link_libraries(zirko_app_forms PUBLIC zirko_shell Qt6::Widgets)

  add_library(zirko_app STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app/ZirkowOperations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ZirkowStart.cpp)
  zirko_export_folder(zirko_app ${CMAKE_CURRENT_LIST_DIR}/app)
  target_link_libraries(zirko_app PUBLIC zirko_app_forms zirko_pipemode Qt6::Widgets)

  add_executable(Zirkow ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp)
  target_link_libraries(Zirkow PRIVATE zirko_app zirko_window zirko_driven_program)
  set_target_properties(Zirkow PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ide)

  # Zirkow carries ZirkoLoader: after each link the loader, without its debug sections, and
  # the trailer naming its offset are appended. A changed loader relinks Zirkow. Stripping
  # drops what was appended; installing appends it again afterwards.
  set(zirko_carried_loader ${CMAKE_CURRENT_BINARY_DIR}/carried/ZirkoLoader)
  add_custom_command(TARGET Zirkow POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/carried
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:ZirkoLoader> ${zirko_carried_loader}
    COMMAND zirko-bundle $<TARGET_FILE:Zirkow> ${zirko_carried_loader}
    VERBATIM)
  add_dependencies(Zirkow ZirkoLoader zirko-bundle)
  set_property(TARGET Zirkow APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:ZirkoLoader>)
  set_property(TARGET Zirkow PROPERTY ZIRKO_CARRIED_LOADER ${zirko_carried_loader})
endif()
