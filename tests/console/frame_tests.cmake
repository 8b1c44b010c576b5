# console_frame_tests: the process frame, the command line, the host checks,
# the terminal frames and the key waits.
ncsplit_add_test_binary(console_frame_tests
  ${CMAKE_CURRENT_LIST_DIR}/frame_report_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_host_checks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_terminal_view_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_terminal_codeset_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_key_wait_test.cpp
)
target_link_libraries(console_frame_tests PRIVATE console)
