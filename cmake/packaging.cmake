# The Debian package (`make package`, or `cpack -G DEB` in a build folder). It carries whatever
# the install rules install: the executable, the modules it loads at run time, the desktop entry
# and the icons. Build it from a Release build whose install prefix is /usr, where the
# executable looks for what it loads (tools/make-package.sh does).
set(CPACK_PACKAGE_NAME kirva-desktop)
set(CPACK_PACKAGE_VENDOR "KIRVA")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Coquille desktop KIRVA")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop application around the KIRVA web service (GTK 3, WebKitGTK 4.1).")
set(CPACK_PACKAGE_CONTACT "KIRVA maintainers <maintainers@kirva.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Install rules see DESTDIR while CPack stages the files, so they leave the system's desktop
# databases alone; the package's maintainer scripts refresh them on the installed system.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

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

include(CPack)
