# Where an installation puts things, and the two Debian packages made from it:
#   kelvra         the client, its pictures, desktop entry, icons and AppStream metadata
#   kelvra-server  the server, its systemd unit, system user and configuration file
# scripts/package.sh configures a build with the /usr prefix and runs cpack.
include(GNUInstallDirs)

set(kelvra_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(kelvra_app_id org.kelvra.Kelvra)
set(KELVRA_UNIT_DIR "" CACHE PATH "Where the server's systemd unit is installed (empty: from the prefix)")
if(KELVRA_UNIT_DIR)
    set(kelvra_unit_dir ${KELVRA_UNIT_DIR})
elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(kelvra_unit_dir /lib/systemd/system)
else()
    set(kelvra_unit_dir ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
endif()

# A Debian changelog for each package's documentation folder.
string(TIMESTAMP kelvra_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(package kelvra kelvra-server)
    file(WRITE ${CMAKE_BINARY_DIR}/packaging/${package}/changelog
         "${package} (${PROJECT_VERSION}) stable; urgency=medium\n\n"
         "  * Release ${PROJECT_VERSION}.\n\n"
         " -- Kelvra developers <dev@kelvra.org>  ${kelvra_changelog_date}\n")
    execute_process(COMMAND gzip -n -9 -f -k ${CMAKE_BINARY_DIR}/packaging/${package}/changelog)
endforeach()

# Manual pages, compressed as Debian keeps them.
foreach(page client/kelvra.6 server/kelvra-server.8)
    get_filename_component(name ${page} NAME)
    execute_process(COMMAND gzip -n -9 -c ${kelvra_packaging}/${page}
                    OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
endforeach()

# The client.
install(TARGETS kelvra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
# The modules the client loads from there when first needed (client/module_loader.h).
install(TARGETS kelvra_web_module kelvra_voice_module kelvra_keychain_module kelvra_http_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kelvra
        COMPONENT client)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/Res ${PROJECT_SOURCE_DIR}/assets/Skin
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvra COMPONENT client)
install(FILES ${kelvra_packaging}/client/${kelvra_app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kelvra.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT client)
install(FILES ${kelvra_packaging}/client/${kelvra_app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT client)
foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/${size}x${size}/kelvra.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${kelvra_app_id}.png COMPONENT client)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kelvra.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${kelvra_app_id}.svg COMPONENT client)
install(FILES ${kelvra_packaging}/copyright ${CMAKE_BINARY_DIR}/packaging/kelvra/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvra COMPONENT client)

# The server.
install(TARGETS kelvra-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${kelvra_packaging}/server/kelvra-server.service DESTINATION ${kelvra_unit_dir}
        COMPONENT server)
install(FILES ${kelvra_packaging}/server/kelvra-server.sysusers DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/sysusers.d
        RENAME kelvra-server.conf COMPONENT server)
install(FILES ${kelvra_packaging}/server/kelvra-server.conf DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/kelvra-server
        COMPONENT server) # postinst narrows it to root and the service
install(FILES ${CMAKE_BINARY_DIR}/packaging/kelvra-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
install(FILES ${kelvra_packaging}/copyright ${CMAKE_BINARY_DIR}/packaging/kelvra-server/changelog.gz
              ${PROJECT_SOURCE_DIR}/server/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvra-server COMPONENT server)

# Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvra)
set(CPACK_PACKAGE_VENDOR "Kelvra developers")
set(CPACK_PACKAGE_CONTACT "Kelvra developers <dev@kelvra.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kelvra.org/)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME kelvra)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION education)
# Libraries come from dpkg-shlibdeps; these are loaded at run time or drawn by name.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6webenginecore6-bin, fonts-noto-cjk")
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, xdg-utils")
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "memory-sports duels: desktop client
Two registered players duel head to head in nine memory disciplines: random
numbers, speed cards, random words, history dates, names and faces, binary
digits, concrete and abstract images and spoken numbers. The interface is
Chinese.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME kelvra-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser, fonts-dejavu-core")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${kelvra_packaging}/server/postinst ${kelvra_packaging}/server/prerm ${kelvra_packaging}/server/postrm
    ${CMAKE_BINARY_DIR}/packaging/kelvra-server/conffiles)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/kelvra-server/conffiles
     "${CMAKE_INSTALL_FULL_SYSCONFDIR}/kelvra-server/kelvra-server.conf\n")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "memory-sports duels: platform server
The application server of the Kelvra platform: accounts, challenges, content
generation and scoring for nine memory disciplines, with SQLite storage. Runs
as a systemd service under its own system user.")

include(CPack)
