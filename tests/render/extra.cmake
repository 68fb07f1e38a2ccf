# The video-options dialog as a person sees it, under a private X server.
add_test(NAME video_dialog_keys
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/render/dialog_test.sh $<TARGET_FILE:velmora>)
set_tests_properties(video_dialog_keys PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
