# Sourced by the window tests. quit_game WIN PID: holds Shift+Escape in the game window WIN until
# the process PID ends (keys go to the focused window, so if the focus had not landed yet the
# chord is pressed again, at most three times, each followed by up to 5 s of waiting). Returns 1
# when the process is still running after that.
quit_game() {
  for _ in 1 2 3; do
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
    timeout 10 xdotool keydown shift keydown Escape
    sleep 0.5
    timeout 10 xdotool keyup Escape keyup shift
    for _ in $(seq 50); do kill -0 "$2" 2>/dev/null || return 0; sleep 0.1; done
  done
  kill -0 "$2" 2>/dev/null && return 1
  return 0
}

# quit_game_cleanly WIN: quit_game on the caller's game_pid, which must then end with code 0;
# otherwise the caller's `fail` ends the test. Clears game_pid.
quit_game_cleanly() {
  quit_game "$1" "$game_pid" || fail "the program did not end on Shift+Escape"
  wait "$game_pid"
  local code=$?
  game_pid=
  [ $code -eq 0 ] || fail "exit code $code"
}
