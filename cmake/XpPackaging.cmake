# What `cmake --install` puts where, and the package CPack makes of it (scripts/package):
#
#   Linux    xmlinstaller_VERSION_ARCH.deb: the programs in /usr/bin; the guide and the demo
#            (runnable with demo/run) in /usr/share/doc/xmlinstaller
#   Windows  xmlinstaller-VERSION-win64.zip: the programs, the guide and the demo's install
#            script with its DTD side by side, as the installer looks for its script in its
#            own folder
#
# Each program installs itself through xp_program (XpTargets.cmake) into XP_INSTALL_BINDIR.
# Installing does not build: build the programs first (scripts/package does).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(guide ${PROJECT_SOURCE_DIR}/docs/install-scripts.md)

if(WIN32)
  set(XP_INSTALL_BINDIR .)
  install(FILES ${guide} ${PROJECT_SOURCE_DIR}/demo/InstallScript.XML ${PROJECT_SOURCE_DIR}/demo/install.dtd
    DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  include(GNUInstallDirs)
  set(XP_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(docdir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
  install(FILES ${guide} DESTINATION ${docdir})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/ DESTINATION ${docdir}/demo USE_SOURCE_PERMISSIONS)
  # The demo writes its versioned DLLs with the install scenarios' PE writer.
  install(FILES ${PROJECT_SOURCE_DIR}/tests/e2e/versioned_pe.py DESTINATION ${docdir}/demo)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "xmlinstaller maintainers")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Script-driven installer for Windows and Linux, with its own XML processor")
set(CPACK_PACKAGE_DESCRIPTION "\
xmlinstaller runs an install script written in XML and validated against its own DTD:
it reads directory paths from the registry, copies files that are not older than their
targets, deletes files, directory trees and registry keys, and reports in one box.
On Linux a Wine prefix stands for the Windows machine. xpcheck loads and validates XML
documents; verinfo prints version resources; regdump prints registry key trees.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
