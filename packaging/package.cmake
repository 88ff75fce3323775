# Installed layout and the Debian package (cpack -G DEB). Everything is found relative to the
# install prefix, so /usr, /usr/local or any relocated prefix work alike.

# Shipped data: the program copies it into the user's program folder at first start.
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lotto-quintor)
set_property(SOURCE src/app/home.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  QUINTOR_BUILD_DIR="${CMAKE_BINARY_DIR}" QUINTOR_SOURCE_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")

set(QUINTOR_APP_ID de.vorndahl.LottoQuintor)
set(QUINTOR_SCREENSHOT_BASE_URL "" CACHE STRING
  "Web address of the published guide pictures (docs/bilder); the AppStream file lists them when set")

if(QUINTOR_GUI)
  install(FILES packaging/${QUINTOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/${QUINTOR_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(_size 48 128 256)
    install(FILES packaging/icons/${QUINTOR_APP_ID}-${_size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME ${QUINTOR_APP_ID}.png)
  endforeach()
  set(QUINTOR_SCREENSHOTS "")
  if(QUINTOR_SCREENSHOT_BASE_URL)
    file(STRINGS packaging/screenshots.txt _shots REGEX "^[a-z0-9-]+\\.png\t")
    set(_type " type=\"default\"")
    foreach(_line ${_shots})
      string(REGEX REPLACE "^([^\t]+)\t[^\t]*\t(.*)$" "\\1" _file "${_line}")
      string(REGEX REPLACE "^([^\t]+)\t[^\t]*\t(.*)$" "\\2" _caption "${_line}")
      string(APPEND QUINTOR_SCREENSHOTS "    <screenshot${_type}>\n      <caption>${_caption}</caption>\n"
        "      <image>${QUINTOR_SCREENSHOT_BASE_URL}/${_file}</image>\n    </screenshot>\n")
      set(_type "")
    endforeach()
    set(QUINTOR_SCREENSHOTS "  <screenshots>\n${QUINTOR_SCREENSHOTS}  </screenshots>\n")
  endif()
  # The modules the program opens on first use, in its private library folder.
  install(TARGETS quintor_sound quintor_charts LIBRARY DESTINATION ${QUINTOR_MODULE_DIR})
  configure_file(packaging/${QUINTOR_APP_ID}.metainfo.xml.in ${QUINTOR_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QUINTOR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The update server as a systemd user service, installed but not enabled.
configure_file(packaging/quintor-service.service.in quintor-service.service @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quintor-service.service DESTINATION lib/systemd/user)

# Manual pages; the command list of quintor-cli comes from its own help.
set(_man ${CMAKE_CURRENT_BINARY_DIR}/man)
set(_manpages ${_man}/quintor-cli.1.gz ${_man}/quintor-service.1.gz)
add_custom_command(OUTPUT ${_man}/quintor-cli.1.gz
  COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:quintor-cli> -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/quintor-cli.1.in
          -DOUT=${_man}/quintor-cli.1 -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manpage.cmake
  DEPENDS quintor-cli ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/quintor-cli.1.in ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manpage.cmake VERBATIM)
add_custom_command(OUTPUT ${_man}/quintor-service.1.gz
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/quintor-service.1
          -DOUT=${_man}/quintor-service.1 -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manpage.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/quintor-service.1 ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manpage.cmake VERBATIM)
if(QUINTOR_GUI)
  list(APPEND _manpages ${_man}/quintor.1.gz)
  add_custom_command(OUTPUT ${_man}/quintor.1.gz
    COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/quintor.1
            -DOUT=${_man}/quintor.1 -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manpage.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/quintor.1 ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manpage.cmake VERBATIM)
endif()
add_custom_target(manpages ALL DEPENDS ${_manpages})
install(FILES ${_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The user guide with its pictures, the copyright note and the change log.
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/lotto-quintor)
install(FILES docs/anleitung.md packaging/copyright DESTINATION ${_doc})
install(DIRECTORY docs/bilder DESTINATION ${_doc} FILES_MATCHING PATTERN "*.png")
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog -DOUT=${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manpage.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manpage.cmake VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lotto-quintor)
set(CPACK_PACKAGE_VENDOR Vorndahl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vorndahl <lotto-quintor@vorndahl.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tipprechner für Lotto 6aus49 und Spielgemeinschaften")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lotto-Quintor SG führt die Ziehungshistorie seit 1955, berechnet Tipps nach
statistischen und mathematischen Regeln, spielt Voll- und VEW-Systeme, wertet
Tipps mit Gewinnklassen und Quoten aus, zeigt Statistiken als Diagramme und
verwaltet Spielscheine und Konten einer Spielgemeinschaft.
.
Das Paket enthält das Programm quintor, die Befehlszeile quintor-cli und den
Update-Server quintor-service für eine Spielgemeinschaft.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened on first use (dlopen), so dpkg-shlibdeps does not see them: named here, merged with its
# result (7.85 brings the protocol list by name the clients set).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libgmime-3.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
