# The install layout and the Debian package: `cmake --install build --prefix DIR` stages it,
# `cpack -G DEB` in the build folder makes dustline_<version>_<arch>.deb.

# Every program the package ships; the cloud server whenever its packages let it build.
set(DUSTLINE_PROGRAMS dustline)
if(TARGET dustline-cloud)
  list(APPEND DUSTLINE_PROGRAMS dustline-cloud)
  install(FILES ${CMAKE_SOURCE_DIR}/server/games.json DESTINATION ${CMAKE_INSTALL_DATADIR}/dustline-cloud)
endif()

install(TARGETS ${DUSTLINE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dustline
        PATTERN "*.md" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/dustline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The menu icon is the game's own logo, drawn from its vector definition at each theme size.
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${icon_dir}/${size}x${size}/apps/dustline.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
                   COMMAND dustline_icon ${CMAKE_SOURCE_DIR}/assets/sprites logo_mark ${icon_dir} ${icon_sizes}
                   DEPENDS dustline_icon ${CMAKE_SOURCE_DIR}/assets/sprites/ui.json
                   COMMENT "Drawing the menu icons")
add_custom_target(dustline_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_dir} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_PACKAGE_NAME dustline)
set(CPACK_PACKAGE_VENDOR "Dustline")
set(CPACK_PACKAGE_CONTACT "Dustline developers <dev@dustline.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desert tower-defence game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desert tower-defence game
Hold a desert line against phases of ground and air enemies: build guns on
build pads, fit boosters and oil, refuel and boost them, and spend the coins
of each battle on upgrades and market items. dustline-cloud, its own server
of accounts, cloud saves, achievements and the leaderboard, comes with it.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries come from dpkg-shlibdeps; what the programs load by path is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
include(CPack)
