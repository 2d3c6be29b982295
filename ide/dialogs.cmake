# Message dialogs, the error box and the display fallback (Qt Widgets).
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_dialogs STATIC
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/CustomDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/DisplayPlatform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/ErrorBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/MsgForm.cpp)
  target_include_directories(zirko_dialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(zirko_dialogs PUBLIC Qt6::Widgets zirko_resultlines)
endif()
