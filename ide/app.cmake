# The editor program Zirkow: start, command-line modes and the batch and pipe operations.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_app STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app/ErrorBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/RetokenizeForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/WindowlessEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ZirkowOperations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ZirkowStart.cpp)
  zirko_export_folder(zirko_app ${CMAKE_CURRENT_LIST_DIR}/app)
  target_link_libraries(zirko_app PUBLIC zirko_shell zirko_pipemode Qt6::Widgets)

  add_executable(Zirkow ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp)
  target_link_libraries(Zirkow PRIVATE zirko_app)
  set_target_properties(Zirkow PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ide)
endif()
