# console_frame_tests: ncsplit_add_test_binary(console_frame_tests ...)
