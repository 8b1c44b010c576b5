# Sources of the screen model and line input: target_sources(console PRIVATE ...)
target_sources(console PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/screen_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_key_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp866.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cell_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder.cpp
)
