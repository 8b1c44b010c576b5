# What `make install` puts where, below CMAKE_INSTALL_PREFIX (and DESTDIR):
#   bin/ncsplit                          the program
#   share/man/man1/ncsplit.1             the manual page
#   share/doc/ncsplit/README.md, LICENSE
#   share/doc/ncsplit/examples/pocket.nc the bundled example
# A Debian package (NCSPLIT_DEBIAN_PACKAGE) holds the manual page compressed
# and the licence as the package's copyright file instead (debian.cmake).
include(GNUInstallDirs)

option(NCSPLIT_DEBIAN_PACKAGE "Lay out the installed files for a Debian package (make package)" OFF)

install(TARGETS ncsplit RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# The README shows this picture of a check by its relative path.
install(FILES "${PROJECT_SOURCE_DIR}/docs/check-example.svg"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs")
install(FILES "${PROJECT_SOURCE_DIR}/examples/pocket.nc"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")

if(NCSPLIT_DEBIAN_PACKAGE)
  include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
else()
  install(FILES "${NCSPLIT_MANUAL_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()

# CMake has no uninstall of its own: this removes what the last install
# from this build folder wrote, as its install_manifest.txt lists it.
add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt"
          "-DOWN_FOLDER=${CMAKE_INSTALL_DOCDIR}"
          -P "${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake"
  COMMENT "Removing the files of the last install"
  VERBATIM)
