# Sourced by the whole-program window tests that play from the main menu, steered by the
# program's status lines: the caller sets `exe` (the program). Over window_work.sh's work folder,
# private X server, `log` and helpers, this sets up a fresh user folder with the game's font
# (XDG_DATA_HOME) and `shots` (its screenshot folder); the caller may then write the user
# folder's records before it calls
#   start_at_main_menu         starts the program, takes the video options with Return, presses
#                              Space through the loading sequence and waits for the main menu;
#                              sets `game_pid` and `win` (the game window), fails the test when
#                              a step never comes
# and the caller's test ends with quit_game_cleanly "$win".
. "$(dirname "${BASH_SOURCE[0]}")/window_work.sh"
. "$tests_dir/press_in_dialog.sh"
. "$tests_dir/game_font.sh"
export XDG_DATA_HOME="$work/xdg" VELMORA_STATUS=1
put_game_font "$XDG_DATA_HOME"
mkdir -p "$XDG_DATA_HOME/velmora/data"
shots="$XDG_DATA_HOME/velmora/screenshots"

start_at_main_menu() {
  # A private server that lost its display number to another one started at the same moment is
  # gone by the time the program connects: then a fresh server, and the program again.
  local attempt
  for attempt in 1 2 3; do
    "$exe" >"$log" 2>&1 &
    game_pid=$!
    wait_window '^Velmora video options$' 60 && break
    kill $game_pid 2>/dev/null
    wait $game_pid 2>/dev/null
    game_pid=
    [ $attempt -lt 3 ] || fail "the video options never appeared"
    kill $xvfb_pid 2>/dev/null
    . "$tests_dir/start_xvfb.sh"
  done
  press_in_dialog Return || fail "the dialog did not take Return"
  wait_window '^Velmora$' 120 || fail "the window never appeared"
  win=$(timeout 10 xdotool search --name '^Velmora$' | head -n 1)

  # Space until the loading sequence ends (a press while loading runs is consumed).
  for _ in $(seq 240); do
    timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
    timeout 10 xdotool key space
    for _ in $(seq 5); do grep -q 'loading sequence ended' "$log" && break 2; sleep 0.1; done
  done
  grep -q 'loading sequence ended' "$log" || fail "the loading sequence never ended on Space"
  wait_line '^status 1 ' 30 || fail "no main menu"
}
