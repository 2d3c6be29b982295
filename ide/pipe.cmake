# Pipe mode: the two pipes, the master program, the command loop (shared by the driven
# programs), and the editor's pipe commands.
add_library(zirko_pipe STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pipe/PipeIo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipe/PipeMaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipe/ReceivePipedCommands.cpp)
zirko_export_folder(zirko_pipe ${CMAKE_CURRENT_LIST_DIR}/pipe)
target_link_libraries(zirko_pipe PUBLIC Qt6::Core zirko_report zirko_filenames)

add_library(zirko_editorpipe STATIC ${CMAKE_CURRENT_LIST_DIR}/pipe/EditorPipeMode.cpp)
target_link_libraries(zirko_editorpipe PUBLIC zirko_pipe zirko_cmdline zirko_editorcore)
