# Installation where a Linux desktop expects things, and the Debian package (cpack -G DEB).
#
#   bin/                     zyr250, zyr250-cli, zyr250-sim
#   share/zyr250/help        the user guide (the help browser looks in ../share/zyr250/help)
#   share/zyr250/screenshots its pictures
#   share/applications       the .desktop file
#   share/icons/hicolor      the program's mark, scalable and (with rsvg-convert) as PNG
#   share/metainfo           AppStream metadata
#   share/doc/zyr250         copyright, README

include(GNUInstallDirs)

set(ZYR_APP_ID org.zyr250.ZYR250)
# The day this version was made; keep it with the version in project().
set(ZYR_RELEASE_DATE 2026-12-13)
set(ZYR_DIST_DIR ${CMAKE_SOURCE_DIR}/dist/linux)
set(ZYR_APP_SVG ${CMAKE_SOURCE_DIR}/src/app/ui/icons/zyr250.svg)

install(TARGETS zyr250 zyr250-cli zyr250-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/help/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zyr250/help)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zyr250/screenshots FILES_MATCHING PATTERN "*.png")

install(FILES ${ZYR_DIST_DIR}/${ZYR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${ZYR_DIST_DIR}/${ZYR_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${ZYR_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${ZYR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${ZYR_APP_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ZYR_APP_ID}.svg)
# Fixed sizes for desktops that do not scale SVG icons, drawn at build time where
# rsvg-convert (librsvg2-bin) is installed; without it only the scalable icon goes in.
find_program(ZYR_RSVG_CONVERT rsvg-convert)
if(ZYR_RSVG_CONVERT)
  set(ZYR_APP_PNGS)
  foreach(size 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/dist/icons/${size}/${ZYR_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist/icons/${size}
      COMMAND ${ZYR_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ZYR_APP_SVG}
      DEPENDS ${ZYR_APP_SVG} VERBATIM)
    list(APPEND ZYR_APP_PNGS ${png})
    install(FILES ${png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(zyr_app_icons ALL DEPENDS ${ZYR_APP_PNGS})
endif()

install(FILES ${ZYR_DIST_DIR}/copyright ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its dependencies come from the libraries the programs link
# (dpkg-shlibdeps), plus the Qt plugins that are loaded at run time, not linked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zyr250)
set(CPACK_PACKAGE_VENDOR "ZYR250")
set(CPACK_PACKAGE_CONTACT "ZYR250 developers <zyr250@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Memory manager for Uniden scanning receivers")
set(CPACK_PACKAGE_DESCRIPTION
    "Plans, stores and transfers the memory of Uniden BC250D, BC785D, BC296D, BC796D and \
UBC3300 scanning receivers: channels, tags, trunking and search ranges in a grid, MEM files, \
RS-232 transfers, Virtual Control, RadioReference, CSV and ICF import, CSV export, printing.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
