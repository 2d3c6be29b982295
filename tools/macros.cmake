# Macro keys: the set, its file format and what a macro key sends; the window that edits it.
add_library(zirko_macros STATIC
  ${CMAKE_CURRENT_LIST_DIR}/macros/MacroSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/macros/MacroFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/macros/MacroSender.cpp)
zirko_export_folder(zirko_macros ${CMAKE_CURRENT_LIST_DIR}/macros)
target_link_libraries(zirko_macros PUBLIC zirko_files)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_macros_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/macros/MacroPrompts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/macros/MacroPrompts.h
    ${CMAKE_CURRENT_LIST_DIR}/macros/MacroKeyForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/macros/MacroKeyForm.h)
  target_link_libraries(zirko_macros_ui PUBLIC zirko_macros zirko_settings Qt6::Widgets)
endif()
