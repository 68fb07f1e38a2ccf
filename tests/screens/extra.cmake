# The two editors in a real window, reached from the main menu by real pointer motion, clicks
# and keys; screenshots checked pixel by pixel.
add_executable(editors_window ${CMAKE_CURRENT_SOURCE_DIR}/screens/programs/editors_window.cpp)
target_link_libraries(editors_window PRIVATE velmora_core)
foreach(which chared editor)
  add_test(NAME screens_${which}_window
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/screens/editors_window_test.sh $<TARGET_FILE:editors_window> ${which})
  set_tests_properties(screens_${which}_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
endforeach()
