# Installs the build in BUILD_DIR with SCRATCH as DESTDIR, checks every file
# that lands there, runs the installed program, uninstalls with the script
# that make uninstall runs and checks that nothing is left but the shared
# folders. Fails at the first difference, naming it.
file(REMOVE_RECURSE "${SCRATCH}")
set(root "${SCRATCH}${PREFIX}")

set(ENV{DESTDIR} "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
  RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  message(FATAL_ERROR "cmake --install failed:\n${log}")
endif()

set(expected
  "${BINDIR}/ncsplit"
  "${DOCDIR}/LICENSE"
  "${DOCDIR}/README.md"
  "${DOCDIR}/docs/check-example.svg"
  "${DOCDIR}/examples/pocket.nc"
  "${MANDIR}/man1/ncsplit.1")
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${root}" "${SCRATCH}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed below ${root}:\n  ${installed}\nexpected:\n  ${expected}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${MANUAL_PAGE}"
  "${root}/${MANDIR}/man1/ncsplit.1" RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the installed manual page is not ${MANUAL_PAGE}")
endif()

string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${root}/${BINDIR}/ncsplit" --version
  RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version STREQUAL "ncsplit ${VERSION}\n")
  message(FATAL_ERROR "the installed program answered --version with status ${status}: '${version}'")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${BUILD_DIR}/install_manifest.txt"
  "-DOWN_FOLDER=${DOCDIR}" -P "${UNINSTALL_SCRIPT}"
  RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  message(FATAL_ERROR "uninstalling failed:\n${log}")
endif()

file(GLOB_RECURSE left LIST_DIRECTORIES false "${SCRATCH}/*")
if(left)
  message(FATAL_ERROR "left after uninstalling: ${left}")
endif()
if(EXISTS "${root}/${DOCDIR}")
  message(FATAL_ERROR "the program's own folder ${root}/${DOCDIR} is left after uninstalling")
endif()
if(NOT IS_DIRECTORY "${root}/${BINDIR}" OR NOT IS_DIRECTORY "${root}/${MANDIR}/man1")
  message(FATAL_ERROR "uninstalling removed a shared folder (${BINDIR} or ${MANDIR}/man1)")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
