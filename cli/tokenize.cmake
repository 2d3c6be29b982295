# zirko-tokenize: compiles a file or a project with the editor's compile rule and says what
# it found in compiler style or as JSON. It links the editor core without a display, and is
# built where the README and the scripts have always found it.
# The message reference of the help pages, built into the program.
set(zirko_message_pages ${PROJECT_SOURCE_DIR}/helpview/pages/MessagesTokenizer.htm
  ${PROJECT_SOURCE_DIR}/helpview/pages/MessagesEditor.htm)
set(zirko_message_source ${CMAKE_CURRENT_BINARY_DIR}/MessagePages.cpp)
list(JOIN zirko_message_pages "|" zirko_message_page_list)
add_custom_command(OUTPUT ${zirko_message_source}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${zirko_message_source} -DPAGES=${zirko_message_page_list}
    -P ${CMAKE_CURRENT_LIST_DIR}/tokenize/EmbedPages.cmake
  DEPENDS ${zirko_message_pages} ${CMAKE_CURRENT_LIST_DIR}/tokenize/EmbedPages.cmake
  COMMENT "Message reference for zirko-tokenize --explain"
  VERBATIM)

add_library(zirko_tokenize_tool STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tokenize/compile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tokenize/explain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tokenize/objectcode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tokenize/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tokenize/output.cpp
  ${zirko_message_source}
)
zirko_export_folder(zirko_tokenize_tool ${CMAKE_CURRENT_LIST_DIR}/tokenize)
target_link_libraries(zirko_tokenize_tool PUBLIC zirko_tokenize_cli zirko_editorcore
  zirko_cli_options)

add_executable(zirko-tokenize ${CMAKE_CURRENT_LIST_DIR}/tokenize/main.cpp)
target_link_libraries(zirko-tokenize PRIVATE zirko_tokenize_tool)
set_target_properties(zirko-tokenize PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tokenizer)
