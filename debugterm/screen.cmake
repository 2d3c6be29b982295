# The debug terminal's character screen (no widgets), and its settings.
add_library(zirko_screen STATIC
  ${CMAKE_CURRENT_LIST_DIR}/screen/ScreenConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/Screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/ScreenModes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/Timestamp.cpp)
zirko_export_folder(zirko_screen ${CMAKE_CURRENT_LIST_DIR}/screen)

add_library(zirko_screen_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/screen/ScreenSettings.cpp)
target_link_libraries(zirko_screen_settings PUBLIC zirko_screen zirko_settings)
