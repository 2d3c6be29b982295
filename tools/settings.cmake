# The settings store: the named settings, their text formats, persistence and migration
# (a pure store: the search rules of an earlier version are migrated by the caller's hook).

# The product version, written from the project's version at configure time.
configure_file(${CMAKE_CURRENT_LIST_DIR}/settings/ProductVersion.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/settings/ProductVersion.h @ONLY)
add_library(zirko_product_version INTERFACE)
zirko_export_folder(zirko_product_version ${CMAKE_CURRENT_BINARY_DIR}/generated/settings)

add_library(zirko_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings/Migration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/SettingFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/Settings.cpp)
zirko_export_folder(zirko_settings ${CMAKE_CURRENT_LIST_DIR}/settings)
target_link_libraries(zirko_settings PUBLIC Qt6::Core zirko_registry zirko_report
  zirko_product_version)
