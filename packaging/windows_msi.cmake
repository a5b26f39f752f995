# The Windows installer (packaging/msi/limvar.wxs), per user: the target
# limvar_msi builds limvar-<version>-win64.msi in the build tree (`make
# windows-msi`). For the installer test (`make test-windows-msi`),
# limvar_msi_older builds the same program in an installer of a lower
# version, from which the test upgrades, and limvar_msi_again another build
# of limvar_msi (limvar-<version>-again-win64.msi: every build has product
# and package codes of its own). Included from the top CMakeLists.txt for
# the Win32 face.
find_program(WIXL wixl)
find_program(MSIBUILD msibuild)
if(NOT WIXL OR NOT MSIBUILD)
  message(STATUS "No wixl or msibuild: no Windows installer (make deps-windows installs them)")
  return()
endif()

# The installer's upgrade code: the same in every release, so that each
# finds and replaces the one installed.
set(LIMVAR_MSI_UPGRADE_CODE 3BCCF8AD-39C9-4EC5-BED7-D8C73F177EA7)

# Windows Installer compares the first three fields of a version only.
set(LIMVAR_MSI_OLDER_VERSION 0.9.0.0 CACHE STRING
  "The version of the older installer that the installer test upgrades from")
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" older_three "${LIMVAR_MSI_OLDER_VERSION}")
if(NOT older_three VERSION_LESS
   "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
  message(FATAL_ERROR "LIMVAR_MSI_OLDER_VERSION (${LIMVAR_MSI_OLDER_VERSION}) must be lower than "
    "${PROJECT_VERSION} in its first three fields")
endif()

# The browser extension's native host, as `limvar browsers --register`
# announces it, but beside the program: one manifest for Firefox
# (allowed_extensions) and one for the Chromium browsers (allowed_origins),
# each naming limvar.com relative to its own folder, as both accept on
# Windows, so that they hold no install folder. limvar.wxs names them in
# each browser's key under HKCU.
foreach(family firefox chromium)
  if(family STREQUAL "firefox")
    set(allowed "\"allowed_extensions\": [\"${LIMVAR_FIREFOX_EXTENSION_ID}\"]")
  else()
    set(allowed "\"allowed_origins\": [\"chrome-extension://${LIMVAR_CHROMIUM_EXTENSION_ID}/\"]")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/msi/browser_host.json.in
    ${CMAKE_BINARY_DIR}/msi/${LIMVAR_BROWSER_HOST_NAME}.${family}.json @ONLY)
endforeach()

# limvar_msi(TARGET VERSION [NAME]): the installer of the program built
# here, as VERSION, named limvar-VERSION[-NAME]-win64.msi; its path in
# TARGET_FILE. wixl 0.101 writes no code page into the database and turns
# its strings into the code page of the language that WINDOWS_LANGUAGE names
# (else the locale's, which loses every Cyrillic letter); msibuild reads
# them back the same way and writes 1251 into the database, so that every
# Windows reads "Лимварь" whatever its own code page. The upgrade's row is
# written anew with an inclusive maximum (513: migrate the features, the
# maximum inclusive), as wixl cannot, so that another build of the same
# version replaces the installed one.
function(limvar_msi target version)
  set(name ${version})
  if(ARGC GREATER 2)
    set(name ${version}-${ARGV2})
  endif()
  set(msi ${CMAKE_BINARY_DIR}/limvar-${name}-win64.msi)
  set(sources ${CMAKE_SOURCE_DIR}/packaging/msi)
  file(RELATIVE_PATH checkout ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set(in_russian ${CMAKE_COMMAND} -E env WINDOWS_LANGUAGE=ru)
  set(upgrade_code "{${LIMVAR_MSI_UPGRADE_CODE}}")
  add_custom_command(OUTPUT ${msi}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${msi}.new
    COMMAND ${in_russian} ${WIXL} --arch x64 -D Version=${version}
      -D UpgradeCode=${LIMVAR_MSI_UPGRADE_CODE} -D BuildDir=. -D SourceDir=${checkout}
      -D BrowserHost=${LIMVAR_BROWSER_HOST_NAME}
      -o ${msi}.new ${sources}/limvar.wxs
    COMMAND ${in_russian} ${MSIBUILD} ${msi}.new -i ${sources}/_ForceCodepage.idt
      -i ${sources}/Environment.idt
      -q "UPDATE File SET Version='${PROJECT_VERSION}' WHERE File='limvar.exe' OR File='limvar.com'"
      -q "DELETE FROM Upgrade WHERE ActionProperty='WIX_UPGRADE_DETECTED'"
      -q "INSERT INTO Upgrade (UpgradeCode, VersionMax, Attributes, ActionProperty) VALUES ('${upgrade_code}', '${version}', 513, 'WIX_UPGRADE_DETECTED')"
    COMMAND ${CMAKE_COMMAND} -E rename ${msi}.new ${msi}
    DEPENDS limvar limvar_console ${CMAKE_BINARY_DIR}/limvar.ico ${sources}/limvar.wxs
      ${sources}/_ForceCodepage.idt ${sources}/Environment.idt ${CMAKE_SOURCE_DIR}/LICENSE
      ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/msi/${LIMVAR_BROWSER_HOST_NAME}.firefox.json
      ${CMAKE_BINARY_DIR}/msi/${LIMVAR_BROWSER_HOST_NAME}.chromium.json
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Building the installer limvar-${name}-win64.msi" VERBATIM)
  add_custom_target(${target} DEPENDS ${msi})
  set(${target}_FILE ${msi} PARENT_SCOPE)
endfunction()

limvar_msi(limvar_msi ${PROJECT_VERSION})
limvar_msi(limvar_msi_older ${LIMVAR_MSI_OLDER_VERSION})
limvar_msi(limvar_msi_again ${PROJECT_VERSION} again)
