# The data tests read the generated folder and run the generator once more for the
# determinism check.
target_compile_definitions(test_data PRIVATE
  VELMORA_DATA_DIR="${VELMORA_DATA_DIR}"
  VELMORA_MKDATA="$<TARGET_FILE:mkdata>"
  VELMORA_FONT_FILE="${VELMORA_FONT_FILE}"
  VELMORA_FONT_LICENCE="${VELMORA_FONT_LICENCE}")
# The film checks read the films with FFmpeg, as the film player does.
pkg_check_modules(DATA_TEST_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
target_link_libraries(test_data PRIVATE PkgConfig::DATA_TEST_AV)
