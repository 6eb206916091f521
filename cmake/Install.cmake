# The install as Linux expects it (GNUInstallDirs): the program alone in bin/, the media
# library in a private lib/tarvo-q9x/, pictures and sounds in share/tarvo-q9x/, and the desktop
# entry, icon and AppStream metainfo where the desktop looks for them. The program finds its
# files from its own folder (common/ProgramFiles.cpp), so a DESTDIR copy runs as it is.
# Included from the top-level CMakeLists.txt after the targets.

# The build tree keeps the debug information; an install does not carry it (it would be
# most of the install's size).
option(TARVO_INSTALL_STRIP "Strip the program and the media library when installing" ON)
if(TARVO_INSTALL_STRIP)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
install(TARGETS tarvo-q9x RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tarvo_media LIBRARY DESTINATION ${TARVO_INSTALL_LIBDIR})
install(DIRECTORY ${TARVO_RESOURCES_DIR}/ DESTINATION ${TARVO_INSTALL_DATADIR}
  PATTERN .generated EXCLUDE)
install(DIRECTORY ${TARVO_ICONS_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tarvo-q9x.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/com.example.tarvo_q9x.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# cpack -G DEB in the build folder: tarvo-q9x_<version>_<arch>.deb. Depends come from the
# libraries the program and the media library link (flite's among them: it speaks); the Wayland
# platform is recommended (without it Wayland runs through X).
set(CPACK_PACKAGE_NAME tarvo-q9x)
set(CPACK_PACKAGE_VENDOR "Tarvo Software")
set(CPACK_PACKAGE_CONTACT "Tarvo Software <support@tarvo-software.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programmable RPN scientific pocket calculator")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop simulator of a programmable RPN scientific pocket calculator, with a paper tape,\n\
a view of its memory, keyboard equivalents for every key, key sounds and spoken feedback.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tarvo-software.example/)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
