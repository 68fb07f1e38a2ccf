# A menu shown through the real window, device and fonts, under a private X server.
add_executable(menu_window ${CMAKE_CURRENT_SOURCE_DIR}/ui/programs/menu_window.cpp)
target_link_libraries(menu_window PRIVATE velmora_core)
add_test(NAME ui_menu_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ui/menu_window_test.sh $<TARGET_FILE:menu_window>)
set_tests_properties(ui_menu_window PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
