# The simulation's objects must not call the C library's transcendental functions.
add_test(NAME sim_world_use_no_libm_transcendentals
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/sim/no_transcendentals.sh
          ${CMAKE_BINARY_DIR}/CMakeFiles/velmora_sim.dir/src)

# The same scene built at -O0 and at the normal level must end with the same bits.
add_library(velmora_sim_o0 STATIC
  ${CMAKE_SOURCE_DIR}/src/sim/body.cpp
  ${CMAKE_SOURCE_DIR}/src/sim/body_build.cpp
  ${CMAKE_SOURCE_DIR}/src/sim/fighter.cpp
  ${CMAKE_SOURCE_DIR}/src/world/geometry.cpp
  ${CMAKE_SOURCE_DIR}/src/world/entity.cpp
  ${CMAKE_SOURCE_DIR}/src/world/effects.cpp
  ${CMAKE_SOURCE_DIR}/src/world/props.cpp
  ${CMAKE_SOURCE_DIR}/src/world/projectiles.cpp
  ${CMAKE_SOURCE_DIR}/src/sim/weapon.cpp
  ${CMAKE_SOURCE_DIR}/src/sim/items.cpp
  ${CMAKE_SOURCE_DIR}/src/world/creatures.cpp
  ${CMAKE_SOURCE_DIR}/src/util/util.cpp
  ${CMAKE_SOURCE_DIR}/src/util/util_math.cpp
  ${CMAKE_SOURCE_DIR}/src/render/assets.cpp)
target_include_directories(velmora_sim_o0 PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(velmora_sim_o0 PRIVATE -O0)
add_executable(scene_hash_o0 ${CMAKE_CURRENT_SOURCE_DIR}/sim/programs/scene_hash.cpp)
target_compile_options(scene_hash_o0 PRIVATE -O0)
target_link_libraries(scene_hash_o0 PRIVATE velmora_sim_o0 velmora_core)
add_executable(scene_hash_o2 ${CMAKE_CURRENT_SOURCE_DIR}/sim/programs/scene_hash.cpp)
target_link_libraries(scene_hash_o2 PRIVATE velmora_core)
add_test(NAME sim_scene_same_bits_at_o0_and_o2
  COMMAND sh -c "a=$($0) && b=$($1) && echo \"O0 $a O2 $b\" && [ -n \"$a\" ] && [ \"$a\" = \"$b\" ]"
          $<TARGET_FILE:scene_hash_o0> $<TARGET_FILE:scene_hash_o2>)
