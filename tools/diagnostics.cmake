# Serial port diagnostics: the connector's pins (no widgets) and the window.
add_library(zirko_diagnostics STATIC ${CMAKE_CURRENT_LIST_DIR}/diagnostics/Diagnostics.cpp)
zirko_export_folder(zirko_diagnostics ${CMAKE_CURRENT_LIST_DIR}/diagnostics)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_diagnostics_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/diagnostics/DiagnoseForm.cpp)
  target_link_libraries(zirko_diagnostics_ui PUBLIC zirko_diagnostics Qt6::Widgets)
endif()
