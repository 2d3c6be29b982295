# The loader program ZirkoLoader: its command line and one command's flow over the prompts
# (no widgets), its windows, and the program. It shares the command-line engine, pipe mode,
# identification, download and the progress window with the editor, and links neither the
# editor's libraries nor QScintilla.
add_library(zirko_loader_run STATIC
  ${CMAKE_CURRENT_LIST_DIR}/run/LoaderCommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/LoaderRun.cpp)
zirko_export_folder(zirko_loader_run ${CMAKE_CURRENT_LIST_DIR}/run)
target_link_libraries(zirko_loader_run PUBLIC zirko_cmdline zirko_objcode zirko_download
  zirko_identify zirko_portlist zirko_progress_model zirko_report Qt6::Core)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_loader_windows STATIC
    ${CMAKE_CURRENT_LIST_DIR}/intro/IntroForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/intro/LoaderWindows.cpp)
  zirko_export_folder(zirko_loader_windows ${CMAKE_CURRENT_LIST_DIR}/intro)
  target_link_libraries(zirko_loader_windows PUBLIC zirko_loader_run zirko_progress_forms
    zirko_ui Qt6::Widgets)

  add_executable(ZirkoLoader ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
  target_link_libraries(ZirkoLoader PRIVATE zirko_loader_windows zirko_pipemode
    zirko_driven_program)
  set_target_properties(ZirkoLoader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/loader)
endif()
