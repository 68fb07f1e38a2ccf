# The whole program under Xvfb: it opens its window and leaves with code 0 on Shift+Escape.
add_test(NAME program_quits_on_shift_escape
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/program_test.sh $<TARGET_FILE:velmora>)
set_tests_properties(program_quits_on_shift_escape PROPERTIES TIMEOUT 120)

# Without its data folder the program cannot mount its content and ends with code 1.
add_test(NAME program_fails_cleanly_without_data
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/program_no_data_test.sh $<TARGET_FILE:velmora>)
set_tests_properties(program_fails_cleanly_without_data PROPERTIES TIMEOUT 60)
