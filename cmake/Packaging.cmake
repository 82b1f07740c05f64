# Install rules and the Debian package. Included after every program's
# folder, so that a program is installed exactly when it is built (the
# desktop programs need Qt).
include(GNUInstallDirs)

foreach(program velkor velkor-legacy velkor-cli velkor-panel-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Each window program has its own menu entry; both share the icon.
set(VELKOR_WINDOW_PROGRAMS "")
foreach(program velkor velkor-legacy)
  if(TARGET ${program})
    list(APPEND VELKOR_WINDOW_PROGRAMS ${program})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
endforeach()
if(VELKOR_WINDOW_PROGRAMS)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/velkor.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The example databases are worth having beside the programs; they are read
# only when the user opens them.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN "*.dcf" PATTERN "README.md")

# `cpack -G DEB` in the build folder: velkor_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velkor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for Ворсан alarm control panels")
set(CPACK_PACKAGE_DESCRIPTION "\
Builds the configuration of a Ворсан intruder and fire alarm control panel
(modules, RS-485 devices, zones, outputs, groups, users), checks it, turns it
into the panel's memory image and writes it into the panel over a serial
cable with read-back verification. Reads it back, keeps it in .DCF files and
exports its listings. Russian user interface. Also contains velkor-legacy,
the same window for panels with software older than 3.20, velkor-cli, the
same work without a window, and velkor-panel-sim, a simulated panel.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velkor developers")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps; what they load
# or read by name at run time is listed here: the window system plug-ins of
# Qt, its Russian translation (standard buttons "Да", "Нет") and the fonts
# the windows ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VELKOR_WINDOW_PROGRAMS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation, fonts-dejavu-core")
endif()
include(CPack)
