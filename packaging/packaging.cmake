# The installed program: icons made from one SVG, the desktop entry, the
# AppStream metainfo, the man page, the documentation, and the Debian
# package (CPack). Included from the top CMakeLists.txt after the targets.
include(GNUInstallDirs)

set(LIMVAR_ICON_SIZES 16 24 32 48 64 128 256)
set(LIMVAR_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/${LIMVAR_APP_ID}.svg)
# The dial-up library stands in a folder of the program's own, not on the
# public library path; the program finds it relative to its own path.
set(LIMVAR_PRIVATE_LIBDIR lib/limvar)
file(RELATIVE_PATH LIMVAR_PRIVATE_LIBDIR_FROM_BINDIR
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${LIMVAR_PRIVATE_LIBDIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/process/program_folder_posix.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS LIMVAR_PRIVATE_LIBDIR_FROM_BINDIR="${LIMVAR_PRIVATE_LIBDIR_FROM_BINDIR}")

# The browser extension's native host's name and the extension's ids, as
# cli/browser_extension.h has them, for the host's manifests of the install
# and of the Windows installer (windows_msi.cmake).
file(STRINGS ${CMAKE_SOURCE_DIR}/cli/browser_extension.h ids REGEX "= \"[^\"]+\";")
foreach(id IN LISTS ids)
  string(REGEX MATCH "k([A-Za-z]+) = \"([^\"]+)\"" _ "${id}")
  set(LIMVAR_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
set(LIMVAR_BROWSER_HOST_NAME ${LIMVAR_BrowserHostName})
set(LIMVAR_CHROMIUM_EXTENSION_ID ${LIMVAR_ChromiumExtensionId})
set(LIMVAR_FIREFOX_EXTENSION_ID ${LIMVAR_FirefoxExtensionId})

if(LIMVAR_FACE STREQUAL "qt")
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(GZIP gzip REQUIRED)

  # Every size of the icon from the one SVG, in the hicolor layout.
  set(icon_pngs)
  foreach(size IN LISTS LIMVAR_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${LIMVAR_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${LIMVAR_ICON_SVG}
      DEPENDS ${LIMVAR_ICON_SVG} VERBATIM)
    list(APPEND icon_pngs ${png})
  endforeach()
  # The window's icon: the same images, built into the program.
  qt_add_resources(limvar_qt limvar_icons PREFIX /icons BASE ${CMAKE_BINARY_DIR}/icons
    FILES ${icon_pngs})

  # The man page, with the project's version, compressed as Debian wants it.
  configure_file(packaging/limvar.1 ${CMAKE_BINARY_DIR}/man/limvar.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/limvar.1.gz
    COMMAND ${GZIP} -9n -c ${CMAKE_BINARY_DIR}/man/limvar.1 > ${CMAKE_BINARY_DIR}/man/limvar.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/limvar.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND ${GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
  add_custom_target(limvar_docs ALL
    DEPENDS ${CMAKE_BINARY_DIR}/man/limvar.1.gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)

  install(TARGETS limvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TARGET rasapi32)
    install(TARGETS rasapi32 LIBRARY DESTINATION ${LIMVAR_PRIVATE_LIBDIR} NAMELINK_SKIP)
  endif()
  install(FILES packaging/${LIMVAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/${LIMVAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${LIMVAR_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_BINARY_DIR}/man/limvar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES packaging/limvar.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME limvar)
  install(FILES README.md packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # The browser extension's native host for every user (docs/browser.md).
  configure_file(packaging/browser_hosts.cmake.in ${CMAKE_BINARY_DIR}/browser_hosts.cmake @ONLY)
  install(SCRIPT ${CMAKE_BINARY_DIR}/browser_hosts.cmake)
endif()

# The Debian package, by CPack from the same install rules; dpkg-shlibdeps
# computes Depends from the libraries the program and its library link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME limvar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps your links in a text file and puts them at hand")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Limvar developers <limvar@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/limvar/limvar)
# The long description; CPack puts the synopsis (the summary) before it,
# indents it and turns the empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Limvar (Лимварь) keeps your links in one plain text file, Murvik.txt, one a
line: an address and a description. Its small window lists them; a click
puts the address into the address box, a double click opens it in the
browser. It adds, deletes (keeping a backup), filters, copies and pastes
addresses, and saves dated copies of the list.

The file is Windows-1251 text with CR LF line ends, and is read and written
byte for byte.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chromium manifest under /etc (browser_hosts.cmake.in) is the admin's to
# edit: a configuration file that an upgrade does not overwrite unasked.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/conffiles)
# What no library names: Qt's platform plugins (X11 and Wayland), and the
# opener of addresses.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra")
include(CPack)
