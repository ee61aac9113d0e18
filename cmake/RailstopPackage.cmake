# The Debian package (`cpack -G DEB`, or scripts/package): what cmake --install puts under /usr,
# with the shared-library dependencies computed by dpkg-shlibdeps. The font is no library, so its
# package is named here. The package preset installs the program in /usr/games, as Debian has
# games do.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME railstop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Railstop maintainers <maintainers@railstop.invalid>"
    CACHE STRING "The package's maintainer, as Debian writes it")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "casual train game: brake to stop inside the platform's zone")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Railstop is a casual train game played with one tap. Compose a train in the\n\
depot, then drive it along the line: one tap brakes, and the train has to come\n\
to rest with both of its check points inside the platform's stopping zone.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)
# Links within /usr are relative in a package, as Debian wants; the font link is made relative in
# the package's staging tree only, since a plain install may go to any prefix.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/RailstopRelativeLinks.cmake)
include(CPack)
