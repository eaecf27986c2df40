# The Debian package (`make package`, or `cpack -G DEB` in a build folder). It carries whatever
# the install rules install: the executable, the modules it loads at run time, the desktop entry
# and the icons. Build it from a Release build whose install prefix is /usr, where the
# executable looks for what it loads (tools/make-package.sh does).
set(CPACK_PACKAGE_NAME kirva-desktop)
set(CPACK_PACKAGE_VENDOR "KIRVA")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Coquille desktop KIRVA")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop application around the KIRVA web service (GTK 3, WebKitGTK 4.1).
The service's pages open in a window of their own, with a menu bar, a
journal of the pages loaded and the navigations, and the window's size and
place kept from one run to the next. Addresses of other sites open in the
default web browser; sign-in links of the kirva-desktop: scheme are handed
to the running window.")
set(CPACK_PACKAGE_CONTACT "KIRVA maintainers <maintainers@kirva.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Install rules see DESTDIR while CPack stages the files, so they leave the system's desktop
# databases alone; the package's maintainer scripts refresh them on the installed system.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
find_program(KIRVA_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
set(CPACK_KIRVA_OBJCOPY ${KIRVA_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb/remove-comments.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KIRVA_WEB_ORIGIN}")
# The runtime packages come from the libraries the executable and its modules link against
# (WebKitGTK 4.1, GTK 3, ICU, Brotli and what they need), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, xdg-utils")
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/postinst ${CMAKE_BINARY_DIR}/deb/postinst COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/postrm ${CMAKE_BINARY_DIR}/deb/postrm COPYONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/deb/postinst ${CMAKE_BINARY_DIR}/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What a Debian package carries beside the program: its copyright file and changelog (both
# checked by lintian), a manual page, and the reasons for the lintian findings it keeps.
if(TARGET kirva-desktop)
  set(KIRVA_DEB_FILES ${CMAKE_BINARY_DIR}/deb)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/changelog.in ${KIRVA_DEB_FILES}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${KIRVA_DEB_FILES}/changelog.gz ${KIRVA_DEB_FILES}/kirva-desktop.1.gz
    COMMAND gzip -9nc ${KIRVA_DEB_FILES}/changelog > ${KIRVA_DEB_FILES}/changelog.gz
    COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/deb/kirva-desktop.1 >
            ${KIRVA_DEB_FILES}/kirva-desktop.1.gz
    DEPENDS ${KIRVA_DEB_FILES}/changelog ${CMAKE_CURRENT_LIST_DIR}/deb/kirva-desktop.1
    COMMENT "Compressing the package's changelog and manual page")
  add_custom_target(deb-files ALL DEPENDS ${KIRVA_DEB_FILES}/changelog.gz
                                          ${KIRVA_DEB_FILES}/kirva-desktop.1.gz)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/deb/copyright ${KIRVA_DEB_FILES}/changelog.gz
          DESTINATION share/doc/kirva-desktop)
  install(FILES ${KIRVA_DEB_FILES}/kirva-desktop.1.gz DESTINATION share/man/man1)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/deb/lintian-overrides
          DESTINATION share/lintian/overrides RENAME kirva-desktop)
endif()

include(CPack)
