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

# The changelog (dist/changelog, Debian's format) dates the version: its newest entry must be
# the project's version, and the metainfo shows that entry's date.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog tarvo_changelog_head LIMIT_COUNT 1)
string(REGEX MATCH "^tarvo-q9x \\(([^)]+)\\)" tarvo_changelog_head "${tarvo_changelog_head}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "dist/changelog's newest entry is version '${CMAKE_MATCH_1}', the project's is "
    "${PROJECT_VERSION}: add an entry for it")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog tarvo_changelog_date LIMIT_COUNT 1 REGEX "^ -- ")
set(tarvo_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
string(REGEX MATCH ", ([0-9]?)([0-9]) ([A-Z][a-z][a-z]) ([0-9]+) " tarvo_changelog_date "${tarvo_changelog_date}")
list(FIND tarvo_months "${CMAKE_MATCH_3}" tarvo_month)
if(tarvo_month LESS 0)
  message(FATAL_ERROR "dist/changelog's newest entry has no date in Debian's form")
endif()
math(EXPR tarvo_month "${tarvo_month} + 1" OUTPUT_FORMAT DECIMAL)
if(tarvo_month LESS 10)
  set(tarvo_month 0${tarvo_month})
endif()
if(CMAKE_MATCH_1 STREQUAL "")
  set(CMAKE_MATCH_1 0)
endif()
set(TARVO_RELEASE_DATE "${CMAKE_MATCH_4}-${tarvo_month}-${CMAKE_MATCH_1}${CMAKE_MATCH_2}")

# The metainfo and the manual page carry the version.
set(TARVO_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/dist/com.example.tarvo_q9x.metainfo.xml.in
  ${TARVO_DIST_DIR}/com.example.tarvo_q9x.metainfo.xml @ONLY)
install(FILES ${TARVO_DIST_DIR}/com.example.tarvo_q9x.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page names the folders of the install it comes with, so it is made as the install
# runs, from the prefix that install uses (--prefix, or cpack's /usr); nothing needs building
# first, so an install works after building the program alone. Debian wants the manual page and
# the changelog compressed as far as gzip goes and without a time stamp (-9n).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
file(CONFIGURE OUTPUT ${TARVO_DIST_DIR}/make_dist.cmake @ONLY CONTENT [[
set(PROJECT_VERSION @PROJECT_VERSION@)
set(TARVO_MAN_DATADIR "@TARVO_INSTALL_DATADIR@")
set(TARVO_MAN_LIBDIR "@TARVO_INSTALL_LIBDIR@")
foreach(dir TARVO_MAN_DATADIR TARVO_MAN_LIBDIR)
  cmake_path(ABSOLUTE_PATH ${dir} BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
  # Unescaped, roff reads a hyphen as a minus sign.
  string(REPLACE "-" "\\-" ${dir} "${${dir}}")
endforeach()
file(MAKE_DIRECTORY "@TARVO_DIST_DIR@/gz")
configure_file("@CMAKE_SOURCE_DIR@/dist/tarvo-q9x.1.in" "@TARVO_DIST_DIR@/gz/tarvo-q9x.1" @ONLY)
configure_file("@CMAKE_SOURCE_DIR@/dist/changelog" "@TARVO_DIST_DIR@/gz/changelog" COPYONLY)
execute_process(COMMAND "@GZIP_EXECUTABLE@" -9nf tarvo-q9x.1 changelog
  WORKING_DIRECTORY "@TARVO_DIST_DIR@/gz" COMMAND_ERROR_IS_FATAL ANY)
]])
install(SCRIPT ${TARVO_DIST_DIR}/make_dist.cmake)
install(FILES ${TARVO_DIST_DIR}/gz/tarvo-q9x.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${TARVO_DIST_DIR}/gz/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvo-q9x)

# cpack -G DEB in the build folder: tarvo-q9x_<version>_<arch>.deb. Depends come from the
# libraries the program and the media library link (flite's among them: it speaks); the Wayland
# platform is recommended (without it Wayland runs through X).
set(CPACK_PACKAGE_NAME tarvo-q9x)
set(CPACK_PACKAGE_VENDOR "Tarvo Software")
set(CPACK_PACKAGE_CONTACT "Tarvo Software <support@tarvo-software.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programmable RPN scientific pocket calculator")
# Debian shows the description's lines as they are: each within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop simulator of a programmable RPN scientific pocket calculator,\n\
with a paper tape, a view of its memory, keyboard equivalents for every\n\
key, key sounds and spoken feedback.")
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
