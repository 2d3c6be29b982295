# The settings store: 169 named settings, their text formats, persistence and migration.

# The product version, written from the project's version at configure time.
configure_file(${CMAKE_CURRENT_LIST_DIR}/settings/ProductVersion.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/settings/ProductVersion.h @ONLY)
add_library(zirko_product_version INTERFACE)
target_include_directories(zirko_product_version INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/generated)

add_library(zirko_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings/Migration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/SettingFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/Settings.cpp)
target_include_directories(zirko_settings PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_settings PUBLIC Qt6::Core zirko_registry zirko_product_version
  PRIVATE zirko_portlist)
