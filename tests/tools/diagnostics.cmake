zirko_add_test(NAME test_diagnostics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/diagnostics/DiagnosticsTest.cpp LIBS zirko_diagnostics)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_diagnose_form GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/diagnostics/DiagnoseFormTest.cpp LIBS zirko_diagnostics_ui)
endif()
