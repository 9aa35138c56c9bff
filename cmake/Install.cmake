# Installing (cmake --install build --prefix PREFIX) and the Debian package (cpack -G DEB in the
# build folder): the program, its content, a desktop entry and the icon at every size.

install(TARGETS peckish RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The content root as the build made it: the source content and everything generated into it.
install(DIRECTORY ${PECKISH_CONTENT_ROOT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/peckish)
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/peckish.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_PACKAGE_NAME peckish)
set(CPACK_PACKAGE_VENDOR "The Peckish developers")
set(CPACK_PACKAGE_CONTACT "The Peckish developers <peckish@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger arcade game: fling a bird up a tower of blocks")
set(CPACK_PACKAGE_DESCRIPTION
    "A round bird hangs by its beak in a tower of blocks. Drag down and release to fling it up; tap while it flies to peck it into the wall. Wood holds and scores, stone sends it falling, crates and glass break. Coins and rings hang along the tower, a chest pays out at the top, and coins buy new birds.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY peckish)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies are read off the libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the screens use are read from the system's font folders.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei, fonts-league-spartan")
include(CPack)
