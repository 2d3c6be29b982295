# The settings store: the named settings, their text formats, persistence and migration
# (a pure store: the search rules of an earlier version are migrated by the caller's hook).
add_library(zirko_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings/Migration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/SettingFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/Settings.cpp)
zirko_export_folder(zirko_settings ${CMAKE_CURRENT_LIST_DIR}/settings)
target_link_libraries(zirko_settings PUBLIC Qt6::Core zirko_registry zirko_report)
