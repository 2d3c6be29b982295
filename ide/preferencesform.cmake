# The preferences window: the syntax element tree and its attribute display without widgets,
# then the window over the settings, bound to them by name, and the host it changes the
# editor through.
add_library(zirko_scheme_display STATIC
  ${CMAKE_CURRENT_LIST_DIR}/preferencesform/SchemeDisplay.cpp)
zirko_export_folder(zirko_scheme_display ${CMAKE_CURRENT_LIST_DIR}/preferencesform
  HEADERS SchemeDisplay.h)
target_link_libraries(zirko_scheme_display PUBLIC zirko_highlight_core)
set_target_properties(zirko_scheme_display PROPERTIES AUTOMOC OFF)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_preferencesform STATIC
    ${CMAKE_CURRENT_LIST_DIR}/preferencesform/PreferencesDirectories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferencesform/PreferencesForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferencesform/PreferencesPages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferencesform/RowDrag.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferencesform/SettingBinder.cpp)
  zirko_export_folder(zirko_preferencesform ${CMAKE_CURRENT_LIST_DIR}/preferencesform)
  target_link_libraries(zirko_preferencesform PUBLIC zirko_scheme_display
    zirko_preferences_rules zirko_editorcore zirko_screen Qt6::Widgets)
endif()
