# console_frame_tests: the process frame, the command line, the host checks,
# the terminal frames and the key waits.
ncsplit_add_test_binary(console_frame_tests
  ${CMAKE_CURRENT_LIST_DIR}/frame_report_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_host_checks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_terminal_view_test.cpp
)
target_link_libraries(console_frame_tests PRIVATE console)
if(WIN32)
  target_sources(console_frame_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/key_records_win32_test.cpp)
else()
  # POSIX by nature: the key waits on a pipe and a pseudo-terminal, with
  # signals; the terminal's character set from the locale (setenv).
  target_sources(console_frame_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/frame_key_wait_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_terminal_codeset_test.cpp
  )
endif()
