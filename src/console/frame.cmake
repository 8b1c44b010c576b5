# Sources of the terminal and the process frame: target_sources(console PRIVATE ...)
target_sources(console PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signals_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_codeset_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_key_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_view.cpp
)
# --version names the release of the build.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  PROPERTIES COMPILE_DEFINITIONS "NCSPLIT_VERSION=\"${PROJECT_VERSION}\"")
