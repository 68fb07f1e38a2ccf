# Whole dojos of headless peers, each machine a process of its own (the simulation is global
# state), over loopback in the suite's private network namespace.
add_executable(dojo_peer ${CMAKE_CURRENT_SOURCE_DIR}/net/programs/dojo_peer.cpp)
target_include_directories(dojo_peer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dojo_peer PRIVATE velmora_core)
add_dependencies(dojo_peer velmora_data)
foreach(mode three eight late desync skins lan kick dojo)
  add_test(NAME net_lockstep_${mode}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/lockstep_test.sh $<TARGET_FILE:dojo_peer> ${mode})
  set_tests_properties(net_lockstep_${mode} PROPERTIES TIMEOUT 280 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endforeach()
# The host never waits for its guests, so a report reaches every machine every turn only while
# no machine is starved of the processor: the desync run has the machine to itself. So does the
# eight-machine run: its peers' clocks run ten times real time, so the host's wait for its own
# client before a snapshot (5 s of game time) is half a second of the machine's, which nine
# processes starved by a parallel suite can miss.
set_tests_properties(net_lockstep_desync net_lockstep_eight PROPERTIES RUN_SERIAL TRUE)

# A local dojo in a real window with the data set: two mice join, and the screenshot (team bar,
# first page) is read back and kept in ${CMAKE_BINARY_DIR}/artifacts/dojo_window.tga for a person
# to look at.
add_executable(dojo_window ${CMAKE_CURRENT_SOURCE_DIR}/net/programs/dojo_window.cpp)
target_include_directories(dojo_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dojo_window PRIVATE velmora_core)
add_dependencies(dojo_window velmora_data)
add_test(NAME net_dojo_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/dojo_window_test.sh $<TARGET_FILE:dojo_window> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(net_dojo_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/dojo_window.tga")

# Two whole programs in windows of their own private X servers: one opens a LAN dojo through the
# menus, the other finds it in its dojo list and joins it with a double-click. The screenshots
# of both lobbies are kept under the build's artifacts folder.
add_executable(two_programs_window ${CMAKE_CURRENT_SOURCE_DIR}/net/programs/two_programs_window.cpp)
target_link_libraries(two_programs_window PRIVATE velmora_core)
add_dependencies(two_programs_window velmora_data)
add_test(NAME net_two_programs_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/two_programs_window_test.sh $<TARGET_FILE:two_programs_window>
          ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(net_two_programs_window PROPERTIES TIMEOUT 280 RUN_SERIAL TRUE)

# A local death match reached through the real menus in a real window with the data set; the
# screenshot of the round's start is read back and kept in
# ${CMAKE_BINARY_DIR}/artifacts/party_walk_window.tga for a person to look at.
add_executable(party_walk_window ${CMAKE_CURRENT_SOURCE_DIR}/net/programs/party_walk_window.cpp)
target_include_directories(party_walk_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(party_walk_window PRIVATE velmora_core)
add_dependencies(party_walk_window velmora_data)
add_test(NAME net_party_walk_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/party_walk_window_test.sh $<TARGET_FILE:party_walk_window>
          ${CMAKE_BINARY_DIR}/data)
set_tests_properties(net_party_walk_window PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/party_walk_window.tga")

# The movie maker in a real window: the dojo's pages reached by pointer, RECORD, F10 and PLAY,
# each checked on a screenshot.
add_executable(movie_window ${CMAKE_CURRENT_SOURCE_DIR}/net/programs/movie_window.cpp)
target_include_directories(movie_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(movie_window PRIVATE velmora_core)
add_dependencies(movie_window velmora_data)
add_test(NAME net_movie_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/movie_window_test.sh $<TARGET_FILE:movie_window> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(net_movie_window PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOTS=${CMAKE_BINARY_DIR}/artifacts/movie_window")

# Dojo athletics reached through the same menus, its seat's column read back from a screenshot
# kept in ${CMAKE_BINARY_DIR}/artifacts/athletics_walk_window.tga for a person to look at.
add_test(NAME net_athletics_walk_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/net/athletics_walk_window_test.sh $<TARGET_FILE:party_walk_window>
          ${CMAKE_BINARY_DIR}/data)
set_tests_properties(net_athletics_walk_window PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE
  ENVIRONMENT "KEEP_SHOT=${CMAKE_BINARY_DIR}/artifacts/athletics_walk_window.tga")
