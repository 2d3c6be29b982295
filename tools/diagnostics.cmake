# Serial port diagnostics: the connector's pins (no widgets) and the window.
add_library(zirko_diagnostics STATIC ${CMAKE_CURRENT_LIST_DIR}/diagnostics/Diagnostics.cpp)
target_include_directories(zirko_diagnostics PUBLIC ${CMAKE_CURRENT_LIST_DIR})

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_diagnostics_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/diagnostics/DiagnoseForm.cpp)
  target_link_libraries(zirko_diagnostics_ui PUBLIC zirko_diagnostics zirko_portlist
    Qt6::Widgets)
endif()
