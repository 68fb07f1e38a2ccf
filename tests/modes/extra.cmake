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

