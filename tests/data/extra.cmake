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

# The same program in a real window of a private X server: the frames of the world's weapons and
# creatures (artifacts/weapons_window.png, artifacts/creatures_window.png) are drawn there.
add_executable(test_world_window ${CMAKE_CURRENT_SOURCE_DIR}/data/window/data_window_test.cpp)
target_link_libraries(test_world_window PRIVATE velmora_core GTest::gtest GTest::gtest_main)
target_include_directories(test_world_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(test_world_window PRIVATE
  VELMORA_WINDOW_X11=1
  VELMORA_DATA_DIR="${VELMORA_DATA_DIR}"
  VELMORA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
add_dependencies(test_world_window velmora_data)
add_test(NAME data_world_window_under_xvfb
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/data/window/xvfb_test.sh $<TARGET_FILE:test_world_window>
          --gtest_filter=DataWindow.ASword*:DataWindow.AFlameGlow*)
set_tests_properties(data_world_window_under_xvfb PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE
  ENVIRONMENT "SDL_AUDIODRIVER=dummy${GL_NO_LEAK_SCAN}")
