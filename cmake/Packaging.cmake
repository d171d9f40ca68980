# `cmake --build BUILD --target package`: on Windows a zip of the two programs and their README;
# elsewhere a Debian package of everything `cmake --install` puts under /usr.
set(CPACK_PACKAGE_NAME quillary)
set(CPACK_PACKAGE_VENDOR "The Quillary developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "family trees and an egg clinic for the game Creatures")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/quillary/quillary")
set(CPACK_PACKAGE_CONTACT "The Quillary developers <quillary@users.noreply.github.com>")
# Each file with its own mode, as lintian wants them: 0755 programs and folders, 0644 the rest.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "quillary-${PROJECT_VERSION}-windows-x64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quillary_<version>_<arch>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Qt, Graphviz's libgvc and Qt SVG, with the versions that the build ran against.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The game runs under Wine; with its server running, Quillary reads and writes the registry
  # through Wine's own reg tool.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS wine)
  # The synopsis is the summary; CPack indents these lines under it.
  set(CPACK_PACKAGE_DESCRIPTION "Quillary walks the folders of the 1996 game Creatures for the creatures that
were exported from it, links each to its parents and shows the population as
a tree of ancestors or of descendants. Its egg clinic prepares up to six eggs
for the game's Hatchery. A family chart draws a creature's ancestors and
descendants, and the population can be exported as GEDCOM or as a Graphviz
graph.

The game runs under Wine: Quillary finds it through the registry of plain
Wine's prefix and of the launchers' (Steam's Proton, Lutris, Bottles,
PlayOnLinux, Heroic, CrossOver). The command quillary-tree prints the same
trees for scripts.")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
endif()
include(CPack)
