# Sources of the terminal and the process frame: target_sources(console PRIVATE ...)
