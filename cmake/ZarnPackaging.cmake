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
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/help/HELP/zarn.html ${distribution_dir}/HELP
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/help/HILFE/zarn.html ${distribution_dir}/HILFE
  DEPENDS zarn zarn-sim zarn-cli zarn-cli-picture zarn-setup
  COMMENT "Assembling the distribution folder ${distribution_dir}"
  VERBATIM)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarn)
set(CPACK_PACKAGE_VENDOR Kelmar)
set(CPACK_PACKAGE_CONTACT "Kelmar <support@kelmar.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Records the counting rate of the Zarn X-ray apparatus against the angle, shows it as a table and a diagram, evaluates it and keeps it in measurement files (.ovx). Comes with an apparatus simulator (zarn --simulate) and a headless tool (zarn-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The Qt libraries and the C++ run time come from dpkg-shlibdeps with their
# versions; the list below names them too, with what no library check can
# find: the platform plug-ins that draw the windows, the catalogues that make
# Qt's own dialogs speak the program's languages, the fonts of the formula
# markup, and the database that makes .ovx a known file type.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6serialport6 (>= 6.4), libqt6svg6 (>= 6.4), libqt6dbus6 (>= 6.4), qt6-qpa-plugins (>= 6.4), qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils")

# The distribution's start script names the same packages, without their
# versions, in the apt-get line it shows when a library is missing.
string(REGEX REPLACE " \\([^)]*\\)" "" ZARN_RUNTIME_PACKAGES "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
string(REPLACE "," "" ZARN_RUNTIME_PACKAGES "${ZARN_RUNTIME_PACKAGES}")
configure_file(${PROJECT_SOURCE_DIR}/resources/setup/setup.sh.in ${ZARN_START_SCRIPT} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
