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

# The data folder through the game in a window of SDL's off-screen driver: the start-up loading
# complains about nothing, and a frame shows two fighters in their skins' colours, a menu frame
# and the cursor. The frame is written to ${CMAKE_BINARY_DIR}/artifacts/data_window.png, which CI
# keeps as an artifact.
add_executable(test_data_window ${CMAKE_CURRENT_SOURCE_DIR}/data/window/data_window_test.cpp)
target_link_libraries(test_data_window PRIVATE velmora_core GTest::gtest GTest::gtest_main)
target_include_directories(test_data_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(test_data_window PRIVATE
  VELMORA_DATA_DIR="${VELMORA_DATA_DIR}"
  VELMORA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
add_dependencies(test_data_window velmora_data)
gtest_discover_tests(test_data_window DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen${GL_NO_LEAK_SCAN}" RUN_SERIAL TRUE TIMEOUT 300)
