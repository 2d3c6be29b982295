# Message forms, the custom dialog, the help box and the display platform choice.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CustomDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DisplayPlatform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MsgForm.cpp)
  zirko_export_folder(zirko_ui ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(zirko_ui PUBLIC Qt6::Widgets zirko_report)
endif()
