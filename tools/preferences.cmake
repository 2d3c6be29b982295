# The preferences window's rules without widgets: tab positions, port names, module and
# favourite directories, the start-up choices, which controls show which setting, and the
# preview example.
add_library(zirko_preferences_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/preferences/BindingRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preferences/PreferenceRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preferences/PreviewExample.cpp)
zirko_export_folder(zirko_preferences_rules ${CMAKE_CURRENT_LIST_DIR}/preferences)
target_link_libraries(zirko_preferences_rules PUBLIC zirko_settings zirko_report)
set_target_properties(zirko_preferences_rules PROPERTIES AUTOMOC OFF)
