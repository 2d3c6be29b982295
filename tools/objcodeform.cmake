# The Generate Object Code window over its model in tools/objcode, and its dialogs.
if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_objcodeform STATIC
    ${CMAKE_CURRENT_LIST_DIR}/objcodeform/GenerateObjectCodeForm.cpp)
  zirko_export_folder(zirko_objcodeform ${CMAKE_CURRENT_LIST_DIR}/objcodeform)
  target_link_libraries(zirko_objcodeform PUBLIC zirko_objcode zirko_ui Qt6::Widgets)
endif()
