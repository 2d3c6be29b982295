# Pipe mode: the two pipes, the master program, the command loop, and the commands parsed
# with a program's command line (shared by the editor, the loader and the consoles).
add_library(zirko_pipe STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pipe/PipeIo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipe/PipeMaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipe/ReceivePipedCommands.cpp)
zirko_export_folder(zirko_pipe ${CMAKE_CURRENT_LIST_DIR}/pipe)
target_link_libraries(zirko_pipe PUBLIC Qt6::Core zirko_report zirko_filenames)

add_library(zirko_pipemode STATIC ${CMAKE_CURRENT_LIST_DIR}/pipe/PipeMode.cpp)
target_link_libraries(zirko_pipemode PUBLIC zirko_pipe zirko_cmdline)

# The start of a program that pipe mode drives, with its window platform.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_driven_program STATIC ${CMAKE_CURRENT_LIST_DIR}/pipe/DrivenProgram.cpp)
  target_link_libraries(zirko_driven_program PUBLIC zirko_pipe zirko_ui Qt6::Widgets)
endif()
