# Installation layout and the Debian package (scripts/package): the executable in /usr/games, the
# content in /usr/share/ironhorn/content (where the executable looks beside ../share), a desktop
# entry and an icon. Shared-library dependencies are worked out by dpkg-shlibdeps.
install(TARGETS ironhorn RUNTIME DESTINATION games)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION share/ironhorn/content)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ironhorn.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ironhorn.png DESTINATION share/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ironhorn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ironhorn developers <dev@ironhorn.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Action game: a robot that turns into a car and a horned beast")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The default font of the interface; fonts are not linked, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
