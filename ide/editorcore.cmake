# The editor's flows without windows: pages and files, directives, projects and compiles,
# Run and Identify, behind the TEditorCore façade.
add_library(zirko_editorcore STATIC
  ${CMAKE_CURRENT_LIST_DIR}/core/CoreContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/DirectivePass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EditorCore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EditorFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EditorMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EditorPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EditorPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ObjectCodeSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ProjectCompiler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/RetokenizeModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/RunFlow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ShellModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/SlotResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/SourceFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/TextBuffer.cpp)
zirko_export_folder(zirko_editorcore ${CMAKE_CURRENT_LIST_DIR}/core)
target_link_libraries(zirko_editorcore PUBLIC Qt6::Core zirko_tokenizer zirko_report
  zirko_settings zirko_download zirko_identify zirko_portlist zirko_progress_model
  zirko_filenames zirko_objcode)
