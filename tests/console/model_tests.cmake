# console_model_tests: ncsplit_add_test_binary(console_model_tests ...)
