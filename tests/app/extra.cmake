# Whole-program window tests run alone (RUN_SERIAL): under a full parallel load their key
# presses and time limits stop meaning what they say.
# The whole program under Xvfb: it opens its window and leaves with code 0 on Shift+Escape.
add_test(NAME program_quits_on_shift_escape
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/program_test.sh $<TARGET_FILE:velmora>)
set_tests_properties(program_quits_on_shift_escape PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# Without its data folder the program cannot mount its content and ends with code 1.
add_test(NAME program_fails_cleanly_without_data
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/program_no_data_test.sh $<TARGET_FILE:velmora>)
set_tests_properties(program_fails_cleanly_without_data PROPERTIES TIMEOUT 60)

# The loading sequence as a player sees it: with a test-made intro film and with no films, Space
# once loading is done leads to the main menu; a window closed during loading ends at once.
add_executable(make_test_film ${CMAKE_CURRENT_SOURCE_DIR}/app/tools/make_test_film.cpp)
target_include_directories(make_test_film PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(make_test_film PRIVATE PkgConfig::FFMPEG)
add_executable(close_window ${CMAKE_CURRENT_SOURCE_DIR}/app/tools/close_window.cpp)
target_link_libraries(close_window PRIVATE PkgConfig::XI)
add_test(NAME program_loading_sequence
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/loading_program_test.sh $<TARGET_FILE:velmora>
          $<TARGET_FILE:make_test_film> $<TARGET_FILE:close_window>)
set_tests_properties(program_loading_sequence PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)

# At the main menu, three quick taps of Alt+S write three numbered screenshots.
add_test(NAME program_screenshots_on_alt_s
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/screenshot_program_test.sh $<TARGET_FILE:velmora>)
set_tests_properties(program_screenshots_on_alt_s PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)

# Stage 1 of the ninja game reached from the main menu as a player reaches it, steered by the
# program's status lines; its screenshot shows the level under a sky and is kept in
# ${CMAKE_BINARY_DIR}/artifacts/level_window.png for a person to look at.
add_test(NAME program_ninja_stage_shows_its_level
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/level_program_test.sh $<TARGET_FILE:velmora>)
set_tests_properties(program_ninja_stage_shows_its_level PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/level_window.png")
