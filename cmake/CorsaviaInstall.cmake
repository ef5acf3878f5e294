# Where an installed Corsavia puts its files (GNU layout, any prefix), what `cmake --install`
# installs besides the two programs, and the Debian package that `cpack -G DEB` makes of it.
include(GNUInstallDirs)

set(CORSAVIA_APP_ID org.corsavia.CharacterGenerator)
set(CORSAVIA_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/corsavia/system)
set(CORSAVIA_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/corsavia)
# Compiled in relative to the programs' folder, so the installed tree can be moved to any prefix
# (cmake --install --prefix, or a .deb under /usr) and still find its data.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  file(RELATIVE_PATH CORSAVIA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_DATADIR}/corsavia/system)
else()
  file(RELATIVE_PATH CORSAVIA_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CORSAVIA_DATA_INSTALL_DIR})
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.h.in ${CMAKE_BINARY_DIR}/generated/build_info.h @ONLY)
add_library(build_info INTERFACE)
target_include_directories(build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/system/ DESTINATION ${CORSAVIA_DATA_INSTALL_DIR})

# Debian wants manual pages and changelogs compressed, reproducibly (no name, no time stamp).
find_program(GZIP_PROGRAM gzip REQUIRED)
function(corsavia_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

set(man_pages corsavia-cli.6)
if(CORSAVIA_UI)
  list(APPEND man_pages corsavia.6)
endif()
set(compressed)
foreach(page ${man_pages})
  corsavia_gzip(${CMAKE_SOURCE_DIR}/docs/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
corsavia_gzip(${CMAKE_SOURCE_DIR}/cmake/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/packaging)
add_custom_target(corsavia_compressed_docs ALL DEPENDS ${compressed} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/cmake/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CORSAVIA_DOC_INSTALL_DIR})

# What ties the windowed program into the desktop: its menu entry, icons, software-centre
# metadata and the type of its save files.
if(CORSAVIA_UI)
  set(desktop ${CMAKE_SOURCE_DIR}/data/desktop)
  install(FILES ${desktop}/${CORSAVIA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop}/${CORSAVIA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${desktop}/${CORSAVIA_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME ${CORSAVIA_APP_ID}.xml)
  foreach(size 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${size}x${size}/${CORSAVIA_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${CORSAVIA_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corsavia)
set(CPACK_PACKAGE_VENDOR "The Corsavia generator team")
set(CPACK_PACKAGE_CONTACT "The Corsavia generator team <team@corsavia.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "character generator for the Corsavia role-playing game")
set(CPACK_PACKAGE_DESCRIPTION
    "Builds player and non-player characters for Corsavia, a swashbuckling tabletop\n\
role-playing game, by its point-buy rules: traits, skills and knacks, swordsman\n\
schools, advantages, sorcery, arcana and languages. Every change can be\n\
undone and redone, and the points show where they went. Characters are saved\n\
and loaded whole in the user's own folder, exported as plain-text sheets,\n\
printed or saved as PDF character sheets, and exported as JSON for other\n\
tools. A command-line tool checks rules data files, exports and prints saved\n\
characters and plays scripts of purchases.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://corsavia.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/games-folder.cmake)
include(CPack)
