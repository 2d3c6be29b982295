# The editor program Zirkow: start, command-line modes and the batch and pipe operations.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_app STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app/WindowlessEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ZirkowOperations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ZirkowStart.cpp)
  target_include_directories(zirko_app PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(zirko_app PUBLIC zirko_editorpipe zirko_editorcore zirko_retokenize_form
    zirko_dialogs zirko_progress_forms zirko_terminal zirko_macros_ui zirko_portlist
    zirko_portlistform
    zirko_portwatch
    zirko_settings
    Qt6::Widgets)

  add_executable(Zirkow ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp)
  target_link_libraries(Zirkow PRIVATE zirko_app)
  set_target_properties(Zirkow PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ide)
endif()
