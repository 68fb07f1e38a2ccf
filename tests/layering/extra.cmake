# The layering test reads the source tree and src/floors.txt where they stand.
target_compile_definitions(test_layering PRIVATE VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
