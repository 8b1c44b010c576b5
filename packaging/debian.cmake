# The Debian package that `make package` builds with CPack, included by
# install.cmake. Debian wants the manual page and the changelog compressed
# with gzip -9n (no name and no time stamp inside, so that the same text
# always gives the same bytes) and the licence as the package's copyright
# file in its own format. All three are made when the build is configured,
# from the files they come from.
find_program(NCSPLIT_GZIP gzip REQUIRED)
set(debianFolder "${PROJECT_BINARY_DIR}/debian")
file(MAKE_DIRECTORY "${debianFolder}")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/LICENSE" "${CMAKE_CURRENT_LIST_DIR}/changelog")

function(ncsplit_compress source target)
  execute_process(COMMAND "${NCSPLIT_GZIP}" -9n -c "${source}" OUTPUT_FILE "${target}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()

# A version without a changelog entry of its own would go out described by
# the entry of an older one.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/changelog" newestEntry LIMIT_COUNT 1)
if(NOT newestEntry MATCHES "^ncsplit \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must begin with an entry for ${PROJECT_VERSION}; "
    "it begins: ${newestEntry}")
endif()

# The copyright file: the licence's copyright line and its terms, in the
# machine-readable form (MIT is "Expat" there; a blank line is " .").
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([0-9]+ [^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER' before its terms")
endif()
set(NCSPLIT_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
set(NCSPLIT_LICENCE_TERMS " ${terms}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/copyright.in" "${debianFolder}/copyright" @ONLY)

ncsplit_compress("${NCSPLIT_MANUAL_PAGE}" "${debianFolder}/ncsplit.1.gz")
ncsplit_compress("${CMAKE_CURRENT_LIST_DIR}/changelog" "${debianFolder}/changelog.gz")

install(FILES "${debianFolder}/ncsplit.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${debianFolder}/copyright" "${debianFolder}/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(NCSPLIT_PACKAGE_MAINTAINER "The ncsplit developers <ncsplit@example.org>" CACHE STRING
  "The Maintainer field of the Debian package: a name and a mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ncsplit)
set(CPACK_PACKAGE_VENDOR "The ncsplit developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NCSPLIT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links against, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "cut long NC part programs into parts for a NUM-750 control")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"ncsplit cuts one long NC part program (ISO G-code, one block per line) into
a numbered series of shorter files, NUM_____.1--, NUM_____.2--, ..., that a
NUM-750 CNC control with its small program memory loads one after another.
It is for CNC shops whose CAM system writes programs larger than the control
holds.

Each part but the last ends with a retract and M02; each part but the first
opens with a restart preamble that carries the program number, the set-up
blocks of the program and the moves back to the last programmed X, Y and Z.
Every block from the third on gets a fresh N number. The output is exact
byte for byte.

The operator types the input name and the largest number of lines per part
in a text-mode dialogue, or gives both on the command line for a script.")
include(CPack)
