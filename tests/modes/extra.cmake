# The in-game scenario run through a whole -O0 build of the game code must end with the bits of
# the normal build.
add_library(velmora_core_o0 STATIC EXCLUDE_FROM_ALL ${VELMORA_SOURCES})
target_include_directories(velmora_core_o0 PUBLIC ${CMAKE_SOURCE_DIR}/src PRIVATE ${SQUISH_INCLUDE_DIR})
target_compile_options(velmora_core_o0 PRIVATE -O0)
target_link_libraries(velmora_core_o0 PUBLIC ${VELMORA_CORE_LIBS})
add_executable(scenario_hash_o0 ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/scenario_hash.cpp)
target_compile_options(scenario_hash_o0 PRIVATE -O0)
target_link_libraries(scenario_hash_o0 PRIVATE velmora_core_o0)
add_executable(scenario_hash_o2 ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/scenario_hash.cpp)
target_link_libraries(scenario_hash_o2 PRIVATE velmora_core)
add_test(NAME modes_scenario_same_bits_at_o0_and_o2
  COMMAND sh -c "a=$($0) && b=$($1) && echo \"O0 $a O2 $b\" && [ -n \"$a\" ] && [ \"$a\" = \"$b\" ]"
          $<TARGET_FILE:scenario_hash_o0> $<TARGET_FILE:scenario_hash_o2>)

# The simulation alone plays the scripted ninja game to the same bits as the whole program's
# step: the headless program links only the simulation and util libraries.
add_executable(ninja_headless ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/ninja_headless.cpp)
target_link_libraries(ninja_headless PRIVATE velmora_sim velmora_util)
add_executable(ninja_full ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/ninja_full.cpp)
target_link_libraries(ninja_full PRIVATE velmora_core)
add_test(NAME modes_ninja_headless_matches_the_program
  COMMAND sh -c "a=$($0) && b=$($1) && echo \"headless: $a / program: $b\" && [ -n \"$a\" ] && [ \"$a\" = \"$b\" ]"
          $<TARGET_FILE:ninja_headless> $<TARGET_FILE:ninja_full>)

# The pause menu in a real window, driven by real key presses and pointer motion.
add_executable(pause_window ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/pause_window.cpp)
target_link_libraries(pause_window PRIVATE velmora_core)
add_test(NAME modes_pause_menu_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/pause_window_test.sh $<TARGET_FILE:pause_window>)
set_tests_properties(modes_pause_menu_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# A movie recorded by one process replays bit for bit in another: the recording writes every
# step's hash and saves the movie; each playback loads it in a fresh process and must match,
# once as recorded and once with another game speed and dojo location of its own.
add_executable(movie_round_trip ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/movie_round_trip.cpp)
target_link_libraries(movie_round_trip PRIVATE velmora_core)
target_include_directories(movie_round_trip PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set(MOVIE_REPLAY_DIR ${CMAKE_CURRENT_BINARY_DIR}/movie_replay)
add_test(NAME modes_movie_replay_record
  COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$0\" record \"$1\"" $<TARGET_FILE:movie_round_trip> ${MOVIE_REPLAY_DIR})
add_test(NAME modes_movie_replay_play COMMAND movie_round_trip play ${MOVIE_REPLAY_DIR})
add_test(NAME modes_movie_replay_play_own_settings COMMAND movie_round_trip play ${MOVIE_REPLAY_DIR} 0.5 7)
set_tests_properties(modes_movie_replay_record PROPERTIES FIXTURES_SETUP movie_replay ENVIRONMENT "SDL_AUDIODRIVER=dummy")
set_tests_properties(modes_movie_replay_play modes_movie_replay_play_own_settings PROPERTIES
  FIXTURES_REQUIRED movie_replay ENVIRONMENT "SDL_AUDIODRIVER=dummy")

# Scene 1's title card in a real window with the data set.
add_executable(story_window ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/story_window.cpp)
target_link_libraries(story_window PRIVATE velmora_core)
add_test(NAME modes_story_card_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/story_window_test.sh $<TARGET_FILE:story_window>
          ${CMAKE_BINARY_DIR}/data)
set_tests_properties(modes_story_card_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
# Scene 4 once its card has gone, in the same program; the screenshot is kept in
# ${CMAKE_BINARY_DIR}/artifacts/story_scene4_window.tga for a person to look at.
add_test(NAME modes_story_scene4_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/story_window_test.sh $<TARGET_FILE:story_window>
          ${CMAKE_BINARY_DIR}/data scene4)
set_tests_properties(modes_story_scene4_window PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/story_scene4_window.tga")

# Cinema 3 at a film frame where a subtitle line is active, in a real window with the data set;
# the screenshot is kept in ${CMAKE_BINARY_DIR}/artifacts/cinema_window.tga for a person to look at.
add_test(NAME modes_cinema_subtitle_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/story_window_test.sh $<TARGET_FILE:story_window>
          ${CMAKE_BINARY_DIR}/data cinema)
set_tests_properties(modes_cinema_subtitle_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/cinema_window.tga")

# The Master's bubble and a typed chat line in a real window with the data set; the screenshot is
# kept in ${CMAKE_BINARY_DIR}/artifacts/story_chat_window.tga for a person to look at.
add_executable(story_chat_window ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/story_chat_window.cpp)
target_link_libraries(story_chat_window PRIVATE velmora_core)
add_test(NAME modes_story_chat_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/story_chat_window_test.sh $<TARGET_FILE:story_chat_window>
          ${CMAKE_BINARY_DIR}/data)
set_tests_properties(modes_story_chat_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/story_chat_window.tga")

# A single-player game reached from the main menu in a real window with the data set and a
# Secrets file, its opening words read back from a screenshot.
add_executable(games_window ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/games_window.cpp)
target_link_libraries(games_window PRIVATE velmora_core)
foreach(which sprint soccer chuchu)
  add_test(NAME modes_${which}_window
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/games_window_test.sh $<TARGET_FILE:games_window>
            ${CMAKE_BINARY_DIR}/data ${which})
  set_tests_properties(modes_${which}_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
endforeach()

# The credits' parade, and then the scrolled text, in a real window, each screenshot read back
# and kept in ${CMAKE_BINARY_DIR}/artifacts/credits_window.tga and credits_text_window.tga for a
# person to look at.
add_executable(credits_window ${CMAKE_CURRENT_SOURCE_DIR}/modes/programs/credits_window.cpp)
target_link_libraries(credits_window PRIVATE velmora_core)
add_test(NAME modes_credits_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/credits_window_test.sh $<TARGET_FILE:credits_window>
          ${CMAKE_BINARY_DIR}/data)
set_tests_properties(modes_credits_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/credits_window.tga")
add_test(NAME modes_credits_text_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/credits_window_test.sh $<TARGET_FILE:credits_window>
          ${CMAKE_BINARY_DIR}/data text)
set_tests_properties(modes_credits_text_window PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/credits_text_window.tga")

# Every scene of the scene select opened in the shipped program, one after another in one run:
# from the main menu by real pointer motion and clicks, each card clicked away, each scene's
# screenshot read back, and the pause menu's last item back to the scene select. The
# screenshots are kept in ${CMAKE_BINARY_DIR}/artifacts/story_scene_N.png for a person to look at.
add_test(NAME modes_story_scenes_program_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/modes/story_program_test.sh $<TARGET_FILE:velmora>)
set_tests_properties(modes_story_scenes_program_window PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOTS=${CMAKE_BINARY_DIR}/artifacts")
