# Manual pages, and the Debian packages made with CPack: "orvane" (component "client") and
# "orvane-server" (component "server"). scripts/package configures a build with ORVANE_PACKAGING
# on, the prefix /usr and the launcher in games, then runs cpack. Every version in them is the
# project's: the programs' --version, the packages', their changelogs' and the manual pages'.

# The manual pages, gzipped without a timestamp so that the same source makes the same package.
function(orvane_man_page page section component)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.${section})
  configure_file(${PROJECT_SOURCE_DIR}/data/man/${page}.${section}.in ${out} @ONLY)
  execute_process(COMMAND gzip -9nf ${out} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${out}.gz DESTINATION share/man/man${section} COMPONENT ${component})
endfunction()
if(ORVANE_CLIENT)
  orvane_man_page(orvane 6 client)
endif()
if(TARGET orvane-server)
  orvane_man_page(orvane-server 1 server)
endif()

option(ORVANE_PACKAGING "Install for the Debian packages: adds /etc/orvane-server and the packages' docs" OFF)
if(NOT ORVANE_PACKAGING)
  return()
endif()
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "ORVANE_PACKAGING needs CMAKE_INSTALL_PREFIX=/usr (the unit names the server's path)")
endif()

set(ORVANE_PACKAGE_MAINTAINER "Orvane Online developers <maintainers@orvane.example>"
    CACHE STRING "The packages' maintainer, as Debian writes it")
set(ORVANE_PACKAGE_RELEASE 1 CACHE STRING "The Debian revision of the packages (the 1 of 3.0.3-1)")
set(packages_dir ${PROJECT_SOURCE_DIR}/data/packages)

set(package_components)
if(ORVANE_CLIENT)
  list(APPEND package_components client)
endif()
if(TARGET orvane-server)
  list(APPEND package_components server)
  # The example configuration becomes the service's own, a conffile: an upgrade keeps the host's
  # changes, a purge removes it.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/orvane-server.conf DESTINATION /etc/orvane-server COMPONENT server)
endif()

# Each package's copyright and changelog. The changelog's date is the last commit's when
# SOURCE_DATE_EPOCH says so (scripts/package sets it), so rebuilding a commit changes nothing.
string(TIMESTAMP ORVANE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP ORVANE_PACKAGE_YEAR "%Y" UTC)
foreach(component IN LISTS package_components)
  if(component STREQUAL "client")
    set(ORVANE_PACKAGE orvane)
  else()
    set(ORVANE_PACKAGE orvane-server)
  endif()
  set(doc ${CMAKE_BINARY_DIR}/package-docs/${ORVANE_PACKAGE})
  configure_file(${packages_dir}/copyright.in ${doc}/copyright @ONLY)
  configure_file(${packages_dir}/changelog.Debian.in ${doc}/changelog.Debian @ONLY)
  execute_process(COMMAND gzip -9nf ${doc}/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${doc}/copyright ${doc}/changelog.Debian.gz DESTINATION share/doc/${ORVANE_PACKAGE}
          COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvane Online")
set(CPACK_PACKAGE_CONTACT ${ORVANE_PACKAGE_MAINTAINER})
set(CPACK_COMPONENTS_ALL ${package_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
# /etc is outside the prefix: installing under DESTDIR keeps it in the package.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ORVANE_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The client: dpkg-shlibdeps finds the libraries it links; Qt's platform plugins, the fonts it
# names and a General MIDI soundfont are loaded at run time, so they are listed here.
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME orvane)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION games)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libssl3, fonts-unifont, fonts-dejavu-core, timgm6mb-soundfont | sf2-soundfont-gm")
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "fonts-urw-base35, fonts-liberation")
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "small online role-playing game
Orvane Online is played on small tile maps: create an account and a character,
walk, chat, fight, trade and cast spells with other players. Administrators
shape the world from inside the game. This package holds the game itself; it
connects to a game server (the orvane-server package).")

# The server: its service, user, state directory and configuration (data/packages/orvane-server).
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME orvane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "game server for Orvane Online
The server of the small online role-playing game Orvane Online: it keeps the
accounts, the characters and the world in one SQLite database, checks every
request, and runs as a systemd service under its own user, with backups while
it runs and Prometheus metrics.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${packages_dir}/orvane-server/conffiles ${packages_dir}/orvane-server/postinst
    ${packages_dir}/orvane-server/prerm ${packages_dir}/orvane-server/postrm)

include(CPack)
