# What `cmake --install` puts where (GNU layout), and the Debian package
# that CPack makes of it (scripts/package). The programs find the assets in
# ../share/gridlock beside their binary.
include(GNUInstallDirs)
# The game goes where Debian's games go; the two tools stay on every PATH.
set(GRIDLOCK_INSTALL_GAMESDIR games CACHE PATH "Where the game is installed, under the prefix")

set(GRIDLOCK_APP_ID org.gridlock.Gridlock)
set(GRIDLOCK_HOMEPAGE "https://gridlock.example.org/" CACHE STRING
    "Where the game is published: the package's and the metainfo's homepage (its screenshots/ holds title.png)")
set(GRIDLOCK_MAINTAINER "The Gridlock developers <packages@gridlock.example.org>" CACHE STRING
    "The package's maintainer, name and mail address")
set(dist ${PROJECT_SOURCE_DIR}/dist)
set(out ${PROJECT_BINARY_DIR}/dist)
set(GRIDLOCK_VERSION ${PROJECT_VERSION})

install(TARGETS gridlock RUNTIME DESTINATION ${GRIDLOCK_INSTALL_GAMESDIR})
install(TARGETS gridlock-levels gridlock-logserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gridlock
        PATTERN "*.py" EXCLUDE)

configure_file(${dist}/${GRIDLOCK_APP_ID}.metainfo.xml ${out}/${GRIDLOCK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${dist}/${GRIDLOCK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${out}/${GRIDLOCK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is the web page's: one drawing for every place the game shows.
set(icon_svg ${PROJECT_SOURCE_DIR}/platform/web/page/icon.svg)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GRIDLOCK_APP_ID}.svg)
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
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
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
install(FILES ${out}/gridlock.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${out}/gridlock-levels.1.gz ${out}/gridlock-logserver.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${dist}/copyright ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gridlock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Gridlock developers")
set(CPACK_PACKAGE_CONTACT ${GRIDLOCK_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GRIDLOCK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text is drawn with DejaVu Sans from its system path, which no linked
# library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# Links (the store pages, the more-games list) open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-block car puzzle on a 6 x 6 board")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drag the cars and trucks along their axis until the red car can leave
through the exit. Every map knows its fewest moves; one to three stars
grade yours, the best count of every map is kept, and a hint plays the
shortest way out.

The package also holds gridlock-levels, which checks, solves, makes and
draws level files, and gridlock-logserver, which prints the log a game
sends over the network.")
include(CPack)
