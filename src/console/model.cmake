# Sources of the screen model and line input: target_sources(console PRIVATE ...)
