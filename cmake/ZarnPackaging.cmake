# The two ways Zarn reaches a user without building it:
#
# 1. `cmake --build build --target zarn-distribution` assembles
#    build/distribution: the programs, the help pages, zarn-setup and the
#    SETUP.INI that tells it what to install, and setup.sh that starts
#    zarn-setup once the libraries are there (run setup.sh there).
# 2. `cd build && cpack -G DEB` makes zarn_<version>_<arch>.deb, which installs
#    the programs, the menu entry and the .ovx file type for every user.

set(distribution_dir ${PROJECT_BINARY_DIR}/distribution)
set(ZARN_START_SCRIPT ${PROJECT_BINARY_DIR}/setup.sh)
add_custom_target(zarn-distribution
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${distribution_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${distribution_dir}/HELP ${distribution_dir}/HILFE
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zarn> $<TARGET_FILE:zarn-sim> $<TARGET_FILE:zarn-cli> $<TARGET_FILE:zarn-cli-picture>
          $<TARGET_FILE:zarn-setup> ${PROJECT_SOURCE_DIR}/resources/setup/SETUP.INI ${ZARN_START_SCRIPT} ${distribution_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZARN_DISTRIBUTION_ICON} ${distribution_dir}/zarn.png
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/help/HELP/zarn.html ${distribution_dir}/HELP
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/help/HILFE/zarn.html ${distribution_dir}/HILFE
  DEPENDS zarn zarn-sim zarn-cli zarn-cli-picture zarn-setup zarn_desktop_files
  COMMENT "Assembling the distribution folder ${distribution_dir}"
  VERBATIM)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarn)
set(CPACK_PACKAGE_VENDOR Kelmar)
set(CPACK_PACKAGE_CONTACT "Kelmar <support@kelmar.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description: lines of at most 80 characters; CPack indents
# them and marks the empty line between paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Zarn records the counting rate of the Zarn X-ray teaching apparatus against"
  "the angle over its serial line, shows it as a table and a diagram while the"
  "scan runs, evaluates it and keeps it in measurement files (.ovx)."
  ""
  "Four experiments are built in: Bragg spectra against angle, wavelength or"
  "photon energy; Planck's constant from the short-wavelength limit; the"
  "transmission of absorbers with their K-edges; and Moseley's law with the"
  "Rydberg constant."
  ""
  "The package also holds the apparatus simulator zarn-sim (zarn --simulate"
  "runs every experiment without the apparatus) and the headless tool zarn-cli,"
  "which records, exports and evaluates measurements from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The Qt libraries and the C++ run time come from dpkg-shlibdeps with their
# versions. Depends names only what no library check can find: the
# platform plug-ins that draw the windows, the SVG plug-ins that draw the
# icon, the catalogues that make Qt's own dialogs speak the program's
# languages, the fonts of the formula markup, and the database that makes
# .ovx a known file type.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(ZARN_LIBRARY_PACKAGES
  "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6serialport6 (>= 6.4), libqt6svg6 (>= 6.4), libqt6dbus6 (>= 6.4)")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins (>= 6.4), qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils")

# The distribution's start script names the libraries and the rest, without
# their versions, in the apt-get line it shows when a library is missing.
string(REGEX REPLACE " \\([^)]*\\)" "" ZARN_RUNTIME_PACKAGES "${ZARN_LIBRARY_PACKAGES}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
string(REPLACE "," "" ZARN_RUNTIME_PACKAGES "${ZARN_RUNTIME_PACKAGES}")
separate_arguments(ZARN_RUNTIME_PACKAGES)
list(REMOVE_DUPLICATES ZARN_RUNTIME_PACKAGES)
list(JOIN ZARN_RUNTIME_PACKAGES " " ZARN_RUNTIME_PACKAGES)
configure_file(${PROJECT_SOURCE_DIR}/resources/setup/setup.sh.in ${ZARN_START_SCRIPT} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# What Debian asks of every package beside the programs: the copyright
# file and the changelog (compressed, without a time stamp).
string(REGEX REPLACE "^Copyright \\([Cc]\\) " "" ZARN_COPYRIGHT_HOLDER "${ZARN_COPYRIGHT}")
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
find_program(ZARN_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${ZARN_GZIP} -9n < ${PROJECT_SOURCE_DIR}/resources/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog
  VERBATIM)
add_custom_target(zarn_debian_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
include(GNUInstallDirs)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

# A stripped installation (the package's) also drops the compiler's
# .comment and .note sections, as Debian's own packages do.
install(CODE "set(zarn_objcopy \"${CMAKE_OBJCOPY}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program zarn zarn-sim zarn-cli zarn-cli-picture)
      set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}")
      execute_process(COMMAND "${zarn_objcopy}" --remove-section=.comment --remove-section=.note "${file}"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "cannot remove the .comment section of ${file}")
      endif()
    endforeach()
  endif()
]])
include(CPack)
