# What `cmake --install` puts where (GNU layout), and the two Debian
# packages that CPack makes of it (scripts/package): `gridlock`, the game
# and its assets (component `game`), and `gridlock-tools`, the level tool
# and the log server (component `tools`). The programs find the assets in
# ../share/gridlock beside their binary.
include(GNUInstallDirs)
# The game goes where Debian's games go; the two tools stay on every PATH,
# in a package outside the games section.
set(GRIDLOCK_INSTALL_GAMESDIR games CACHE PATH "Where the game is installed, under the prefix")

set(GRIDLOCK_APP_ID org.gridlock.Gridlock)
set(GRIDLOCK_HOMEPAGE "https://gridlock.example.org/" CACHE STRING
    "Where the game is published: the package's and the metainfo's homepage (its screenshots/ holds title.png)")
set(GRIDLOCK_MAINTAINER "The Gridlock developers <packages@gridlock.example.org>" CACHE STRING
    "The package's maintainer, name and mail address")
set(dist ${PROJECT_SOURCE_DIR}/dist)
set(out ${PROJECT_BINARY_DIR}/dist)
set(GRIDLOCK_VERSION ${PROJECT_VERSION})

install(TARGETS gridlock RUNTIME DESTINATION ${GRIDLOCK_INSTALL_GAMESDIR} COMPONENT game)
install(TARGETS gridlock-levels gridlock-logserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gridlock COMPONENT game
        PATTERN "*.py" EXCLUDE)
# The compiled catalogues go with the assets, where the game looks first.
install(FILES ${GRIDLOCK_CATALOGUES} DESTINATION ${CMAKE_INSTALL_DATADIR}/gridlock/locale COMPONENT game)

configure_file(${dist}/${GRIDLOCK_APP_ID}.metainfo.xml ${out}/${GRIDLOCK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${dist}/${GRIDLOCK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${out}/${GRIDLOCK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# The icon is the web page's: one drawing for every place the game shows.
set(icon_svg ${PROJECT_SOURCE_DIR}/platform/web/page/icon.svg)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GRIDLOCK_APP_ID}.svg COMPONENT game)
find_program(GRIDLOCK_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GRIDLOCK_GZIP gzip REQUIRED)
set(generated)
foreach(size 16 24 32 48 64 128 256 512)
  set(png ${out}/icons/${size}x${size}/${GRIDLOCK_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}
    COMMAND ${GRIDLOCK_RSVG_CONVERT} -w ${size} -h ${size} ${icon_svg} -o ${png}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND generated ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()

# Manual pages and the changelog go out compressed, as Debian wants them.
foreach(page gridlock.6 gridlock-levels.1 gridlock-logserver.1 changelog)
  configure_file(${dist}/${page} ${out}/${page} @ONLY)
  add_custom_command(OUTPUT ${out}/${page}.gz
    COMMAND ${GRIDLOCK_GZIP} -9 -n -f -k ${out}/${page}
    DEPENDS ${out}/${page} VERBATIM)
  list(APPEND generated ${out}/${page}.gz)
endforeach()
add_custom_target(gridlock_dist ALL DEPENDS ${generated})
install(FILES ${out}/gridlock.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${out}/gridlock-levels.1.gz ${out}/gridlock-logserver.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT tools)
# Each package carries its own copyright file and changelog, named after it.
install(FILES ${dist}/copyright ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gridlock COMPONENT game)
install(FILES ${dist}/copyright ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gridlock-tools
        COMPONENT tools)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
# Only these two: a file installed outside them would go into no package
# (the install test checks that they hold the whole install between them).
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_PACKAGE_NAME gridlock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Gridlock developers")
set(CPACK_PACKAGE_CONTACT ${GRIDLOCK_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GRIDLOCK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put that one summary
# on top of both packages' descriptions. Each description's first line is
# its package's summary; CPack indents the rest itself.

set(CPACK_DEBIAN_GAME_PACKAGE_NAME gridlock)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The text is drawn with DejaVu Sans from its system path, which no linked
# library names.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
# Links (the store pages, the more-games list) open through xdg-open.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_GAME_PACKAGE_SUGGESTS gridlock-tools)
set(CPACK_DEBIAN_GAME_DESCRIPTION "sliding-block car puzzle on a 6 x 6 board
Drag the cars and trucks along their axis until the red car can leave
through the exit. Every map knows its fewest moves; one to three stars
grade yours, the best count of every map is kept, and a hint plays the
shortest way out.

The tools to make and check level files and to read the game's network
log are in the package gridlock-tools.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME gridlock-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SOURCE gridlock)
# `gridlock-levels render` draws a map with the game's art, which the game's
# package installs; the same version, so that the drawing is the game's.
# Nothing else of the tools reads the game's files, nor draws text.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "gridlock (= ${CPACK_PACKAGE_VERSION})")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "level and log tools for the Gridlock car puzzle
gridlock-levels checks, solves, makes and draws the level files of
Gridlock, a sliding-block car puzzle, and builds its daily pool;
gridlock-logserver prints the log a running game sends over the network.")
include(CPack)
