# The portable math must give the same bits whatever the optimisation: util_math.cpp is built
# into one small program at -O0 and into another at -O2 (the later -O wins over the build
# type's), each prints hashes of its results over a fixed sweep, and the outputs must match.
foreach(level 0 2)
  add_executable(math_dump_O${level}
    ${CMAKE_CURRENT_LIST_DIR}/math_dump/math_dump.cpp ${CMAKE_SOURCE_DIR}/src/util/util_math.cpp)
  target_include_directories(math_dump_O${level} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(math_dump_O${level} PRIVATE -O${level})
endforeach()
add_test(NAME util_math_same_bits_at_O0_and_O2
  COMMAND ${CMAKE_COMMAND} -DFIRST=$<TARGET_FILE:math_dump_O0> -DSECOND=$<TARGET_FILE:math_dump_O2>
          -P ${CMAKE_CURRENT_LIST_DIR}/math_same_bits.cmake)
set_tests_properties(util_math_same_bits_at_O0_and_O2 PROPERTIES TIMEOUT 300)
