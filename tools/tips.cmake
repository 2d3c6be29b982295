# The tip of the day: the tips file's format and state (no widgets), its window, and our
# tips file, copied beside the editor program at build time.
add_library(zirko_tips STATIC ${CMAKE_CURRENT_LIST_DIR}/tips/Tips.cpp)
zirko_export_folder(zirko_tips ${CMAKE_CURRENT_LIST_DIR}/tips)
target_link_libraries(zirko_tips PUBLIC zirko_settings zirko_about)

set(zirko_tips_file ${CMAKE_BINARY_DIR}/ide/Zirko_Tips.txt)
add_custom_command(OUTPUT ${zirko_tips_file}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${CMAKE_CURRENT_LIST_DIR}/tips/Zirko_Tips.txt ${zirko_tips_file}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tips/Zirko_Tips.txt)
add_custom_target(zirko_tips_file ALL DEPENDS ${zirko_tips_file})

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_tips_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/tips/TipsForm.cpp)
  target_link_libraries(zirko_tips_ui PUBLIC zirko_tips Qt6::Widgets
    PRIVATE zirko_datafiles zirko_ui)
  add_dependencies(zirko_tips_ui zirko_tips_file)
endif()
