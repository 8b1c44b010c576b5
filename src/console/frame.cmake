# Sources of the terminal and the process frame: target_sources(console PRIVATE ...)
target_sources(console PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signals_${NCSPLIT_PLATFORM}.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_codeset_${NCSPLIT_PLATFORM}.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_key_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_${NCSPLIT_PLATFORM}.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_view.cpp
)
if(WIN32)
  # The console's key records as the bytes of a terminal.
  target_sources(console PRIVATE ${CMAKE_CURRENT_LIST_DIR}/key_records_win32.cpp)
endif()
# --version names the release of the build.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  PROPERTIES COMPILE_DEFINITIONS "NCSPLIT_VERSION=\"${PROJECT_VERSION}\"")
