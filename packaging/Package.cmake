# The Debian package (cpack -G DEB, or scripts/package.sh): everything the install rules
# put below /usr, stripped, with its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZIRKO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvane, Inc.")
set(CPACK_PACKAGE_CONTACT ${ZIRKO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "development environment for the BASIC Zirko microcontroller modules")
# One line of the control file each; a lone "." is an empty line.
set(CPACK_PACKAGE_DESCRIPTION [=[
Write TBASIC programs for the BASIC Zirko modules (TM1, TM2, TM2A, TM2B, TM2C,
TM2D and TM2F), tokenize them into the EEPROM image, find the module on a
serial port, download the program and watch its output in a debug terminal.
The same work runs without a window, for scripts and CI.
.
Programs: Zirkow (the editor, with batch and pipe modes), ZirkoLoader
(downloads object code without the editor), zirko-tokenize (the command-line
tokenizer, which also writes object code), zirko-ports (the serial ports as
the editor sees them), zirko-monitor (a module's debug output in the
terminal), zirko-sim (a module simulated on a pseudo-terminal), HelpView (the
help), EditorConsole and LoaderConsole (pipe consoles).
.
Serial ports are found through udev. Opening one needs read and write access
to its device, which on Debian means membership in the dialout group:
sudo usermod -aG dialout $USER, then log in again.]=])

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZIRKO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")

# One script serves as postinst and postrm: both refresh the desktop's caches.
foreach(script postinst postrm)
  configure_file(debian/refresh-caches ${CMAKE_CURRENT_BINARY_DIR}/debian/${script} COPYONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/${script})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
