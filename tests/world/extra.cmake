# A libFuzzer target for the snapshot restore, built with clang when it is installed, with the
# address and undefined-behaviour checks (the game code itself comes from the normal build's
# libraries, so only the restore and the target carry them). Not with the sanitizer builds: their
# runtimes would clash with clang's.
find_program(VELMORA_CLANGXX clang++)
if(VELMORA_CLANGXX AND NOT VELMORA_SANITIZE AND NOT VELMORA_TSAN)
  set(fuzz_src ${CMAKE_CURRENT_SOURCE_DIR}/world/fuzz/snapshot_fuzz.cpp)
  set(fuzz_bin ${CMAKE_CURRENT_BINARY_DIR}/snapshot_fuzzer)
  set(fuzz_libs ${SDL2_LINK_LIBRARIES} ${EPOXY_LINK_LIBRARIES} ${SNDFILE_LINK_LIBRARIES} ${XI_LINK_LIBRARIES}
    ${IMGUI_LINK_LIBRARIES} ${FREETYPE_LINK_LIBRARIES} ${FFMPEG_LINK_LIBRARIES} ${TEXLIBS_LINK_LIBRARIES}
    ${SQUISH_LIBRARY} -lpthread -ldl)
  add_custom_command(OUTPUT ${fuzz_bin}
    COMMAND ${VELMORA_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
      -fno-sanitize-recover=undefined -ffp-contract=off
      -I${CMAKE_SOURCE_DIR}/src ${fuzz_src} ${CMAKE_SOURCE_DIR}/src/world/snapshot.cpp
      -Wl,--start-group $<TARGET_FILE:velmora_program> $<TARGET_FILE:velmora_media>
      $<TARGET_FILE:velmora_platform> $<TARGET_FILE:velmora_sim> -Wl,--end-group $<TARGET_FILE:velmora_util>
      ${fuzz_libs} -o ${fuzz_bin}
    DEPENDS ${fuzz_src} ${CMAKE_SOURCE_DIR}/src/world/snapshot.cpp velmora_program velmora_media
      velmora_platform velmora_sim velmora_util
    COMMENT "libFuzzer target for the snapshot restore" VERBATIM)
  add_custom_target(fuzz_snapshot ALL DEPENDS ${fuzz_bin})
  add_test(NAME world_snapshot_fuzz_short COMMAND ${fuzz_bin} -runs=3000 -seed=1 -max_len=256)
endif()
