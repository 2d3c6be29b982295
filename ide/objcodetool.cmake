# zirko-objcode: the object code mode of zirko-tokenize, built above the editor's core whose
# project compile it uses; it sits beside zirko-tokenize, which hands --object-code over.
add_library(zirko_objcodetool STATIC ${CMAKE_CURRENT_LIST_DIR}/objcodetool/ObjectCodeTool.cpp)
zirko_export_folder(zirko_objcodetool ${CMAKE_CURRENT_LIST_DIR}/objcodetool)
target_link_libraries(zirko_objcodetool PUBLIC zirko_editorcore zirko_objcode)

add_executable(zirko-objcode ${CMAKE_CURRENT_LIST_DIR}/objcodetool/main.cpp)
target_link_libraries(zirko-objcode PRIVATE zirko_objcodetool)
set_target_properties(zirko-objcode PROPERTIES RUNTIME_OUTPUT_DIRECTORY
  ${CMAKE_BINARY_DIR}/tokenizer)
