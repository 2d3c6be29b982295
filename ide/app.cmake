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
  target_link_libraries(zirko_app PUBLIC zirko_app_forms zirko_editorpipe Qt6::Widgets)

  add_executable(Zirkow ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp)
  target_link_libraries(Zirkow PRIVATE zirko_app zirko_window)
  set_target_properties(Zirkow PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ide)
endif()
