# The Windows installer (packaging/msi/limvar.wxs), per user: the target
# limvar_msi builds limvar-<version>-win64.msi in the build tree (`make
# windows-msi`), limvar_msi_older the same program in an installer of a lower
# version, from which the installer test upgrades (`make test-windows-msi`).
# Included from the top CMakeLists.txt for the Win32 face.
find_program(WIXL wixl)
find_program(MSIBUILD msibuild)
if(NOT WIXL OR NOT MSIBUILD)
  message(STATUS "No wixl or msibuild: no Windows installer (make deps-windows installs them)")
  return()
endif()

# Windows Installer compares the first three fields of a version only.
set(LIMVAR_MSI_OLDER_VERSION 0.9.0.0 CACHE STRING
  "The version of the older installer that the installer test upgrades from")
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" older_three "${LIMVAR_MSI_OLDER_VERSION}")
if(NOT older_three VERSION_LESS
   "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
  message(FATAL_ERROR "LIMVAR_MSI_OLDER_VERSION (${LIMVAR_MSI_OLDER_VERSION}) must be lower than "
    "${PROJECT_VERSION} in its first three fields")
endif()

# limvar_msi(TARGET VERSION): the installer of the program built here, as
# VERSION; its path in TARGET_FILE. wixl 0.101 writes no code page into the
# database and turns its strings into the code page of the language that
# WINDOWS_LANGUAGE names (else the locale's, which loses every Cyrillic
# letter); msibuild reads them back the same way and writes 1251 into the
# database, so that every Windows reads "Лимварь" whatever its own code page.
function(limvar_msi target version)
  set(msi ${CMAKE_BINARY_DIR}/limvar-${version}-win64.msi)
  set(sources ${CMAKE_SOURCE_DIR}/packaging/msi)
  file(RELATIVE_PATH checkout ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set(in_russian ${CMAKE_COMMAND} -E env WINDOWS_LANGUAGE=ru)
  add_custom_command(OUTPUT ${msi}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${msi}.new
    COMMAND ${in_russian} ${WIXL} --arch x64 -D Version=${version} -D BuildDir=.
      -D SourceDir=${checkout} -o ${msi}.new ${sources}/limvar.wxs
    COMMAND ${in_russian} ${MSIBUILD} ${msi}.new -i ${sources}/_ForceCodepage.idt
      -i ${sources}/Environment.idt
      -q "UPDATE File SET Version='${PROJECT_VERSION}' WHERE File='limvar.exe' OR File='limvar.com'"
    COMMAND ${CMAKE_COMMAND} -E rename ${msi}.new ${msi}
    DEPENDS limvar limvar_console ${CMAKE_BINARY_DIR}/limvar.ico ${sources}/limvar.wxs
      ${sources}/_ForceCodepage.idt ${sources}/Environment.idt ${CMAKE_SOURCE_DIR}/LICENSE
      ${CMAKE_SOURCE_DIR}/README.md
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Building the installer limvar-${version}-win64.msi" VERBATIM)
  add_custom_target(${target} DEPENDS ${msi})
  set(${target}_FILE ${msi} PARENT_SCOPE)
endfunction()

limvar_msi(limvar_msi ${PROJECT_VERSION})
limvar_msi(limvar_msi_older ${LIMVAR_MSI_OLDER_VERSION})
