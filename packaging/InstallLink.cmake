# Run at install time: a symbolic link named zirko_link_name in zirko_link_dir pointing at
# zirko_link_target (both relative to the prefix unless absolute), written relative so
# that the installed tree can move.
cmake_path(ABSOLUTE_PATH zirko_link_dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
  OUTPUT_VARIABLE zirko_link_folder)
cmake_path(ABSOLUTE_PATH zirko_link_target BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
  OUTPUT_VARIABLE zirko_link_points_at)
file(RELATIVE_PATH zirko_link_relative "${zirko_link_folder}" "${zirko_link_points_at}")
set(zirko_link "$ENV{DESTDIR}${zirko_link_folder}/${zirko_link_name}")
message(STATUS "Installing: ${zirko_link} -> ${zirko_link_relative}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${zirko_link_folder}")
file(CREATE_LINK "${zirko_link_relative}" "${zirko_link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${zirko_link}")
