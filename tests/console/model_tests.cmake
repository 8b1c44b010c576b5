# console_model_tests: ncsplit_add_test_binary(console_model_tests ...)
ncsplit_add_test_binary(console_model_tests
  ${CMAKE_CURRENT_LIST_DIR}/screen_model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_console_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_parsing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_key_source_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp866_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cell_encoding_test.cpp
)
target_link_libraries(console_model_tests PRIVATE console)
