# cmake -DMANIFEST=path/to/install_manifest.txt -DOWN_FOLDER=share/doc/ncsplit
#       -P uninstall.cmake
#
# Removes every file that the install listed in MANIFEST wrote, below DESTDIR
# when that is set in the environment as it was for the install, then the
# folders of this program's own that are left empty: OWN_FOLDER and the
# folders in it. Shared folders such as bin/ or share/man/man1/ stay, even
# when empty.
if(NOT DEFINED MANIFEST OR NOT DEFINED OWN_FOLDER)
  message(FATAL_ERROR "uninstall.cmake needs -DMANIFEST=<install_manifest.txt> -DOWN_FOLDER=<folder>")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist (no install from this build folder)")
endif()

# True when `path` begins with `start`.
function(ncsplit_begins_with path start result)
  string(FIND "${path}" "${start}" at)
  if(at EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

file(STRINGS "${MANIFEST}" installedFiles)
set(stage "$ENV{DESTDIR}")
set(ownFolders "")
foreach(file IN LISTS installedFiles)
  # The manifest lists the paths without DESTDIR (older CMake put it in).
  ncsplit_begins_with("${file}" "${stage}/" staged)
  if(stage AND NOT staged)
    set(file "${stage}${file}")
  endif()
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  # The folders of the file up to OWN_FOLDER, when it lies in that.
  string(FIND "${file}" "/${OWN_FOLDER}/" at)
  if(at GREATER_EQUAL 0)
    math(EXPR ownEnd "${at} + 1")
    string(LENGTH "${OWN_FOLDER}" ownLength)
    math(EXPR ownEnd "${ownEnd} + ${ownLength}")
    string(SUBSTRING "${file}" 0 ${ownEnd} ownRoot)
    get_filename_component(folder "${file}" DIRECTORY)
    while(1)
      list(APPEND ownFolders "${folder}")
      if(folder STREQUAL ownRoot)
        break()
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endif()
endforeach()

# Deepest first, so a folder is empty by the time it is looked at.
list(REMOVE_DUPLICATES ownFolders)
list(SORT ownFolders ORDER DESCENDING)
foreach(folder IN LISTS ownFolders)
  file(GLOB leftOver LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT leftOver)
    message(STATUS "Removing ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
