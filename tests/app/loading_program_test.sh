#!/usr/bin/env bash
# The whole program under a private X server, from a copy beside a fixture data folder:
#  1. with a test-made intro film, Space pressed once loading is done ends the sequence and the
#     main loop runs (Shift+Escape then leaves it the orderly way, saving the options);
#  2. the same with no film files at all;
#  3. a window closed during loading ends the program at once with code 0, saving nothing.
set -u
exe=$1
make_film=$2
close_window=$3
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
. "$(dirname "$0")/../press_in_dialog.sh"
. "$(dirname "$0")/../quit_game.sh"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# A copy of the program with its own data folder beside it.
make_install() {
  mkdir -p "$1/bin/data/Graphics" "$1/xdg"
  cp "$exe" "$1/bin/velmora"
  [ -f "$font" ] && cp "$font" "$1/bin/data/Graphics/VLMR_FONT.ttf"
  return 0
}

fail() { echo "$1"; [ -f "$dir/game.log" ] && cat "$dir/game.log"; exit 1; }

# Starts the copy in $dir, accepts the video options and waits for the game window ($win).
start_game() {
  XDG_DATA_HOME="$dir/xdg" "$dir/bin/velmora" >"$dir/game.log" 2>&1 &
  game_pid=$!
  wait_window '^Velmora video options$' 120 ||
    fail "the video options never appeared"
  sleep 0.3
  press_in_dialog Return || fail "the dialog did not take Return"
  wait_window '^Velmora$' 120 || fail "the window never appeared"
  sleep 0.5
  win=$(timeout 10 xdotool search --name '^Velmora$' | head -n 1)
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
}

wait_exit() {
  for _ in $(seq 200); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $game_pid 2>/dev/null && fail "$1"
  wait $game_pid
  code=$?
  game_pid=
}

# Space until the sequence ends (a press while loading runs is consumed), then the menu.
to_menu_and_quit() {
  start_game
  ended=
  for _ in $(seq 120); do
    timeout 10 xdotool key --window "$win" space 2>/dev/null || timeout 10 xdotool key space
    sleep 0.5
    if grep -q "loading sequence ended" "$dir/game.log"; then ended=1; break; fi
  done
  [ -n "$ended" ] || fail "the loading sequence never ended on Space"
  grep -q "loading sequence ended at film frame [0-9]* (space)" "$dir/game.log" ||
    fail "the sequence did not end on Space"
  sleep 1
  kill -0 $game_pid 2>/dev/null || fail "the program ended after loading"
  quit_game "$win" $game_pid
  wait_exit "the main loop did not end on Shift+Escape"
  [ $code -eq 0 ] || fail "exit code $code after the main menu"
  # Only the main loop's orderly exit writes the options.
  size=$(stat -c %s "$dir/xdg/velmora/data/Options.dat" 2>/dev/null || echo 0)
  [ "$size" -eq 24 ] || fail "the main loop never ran (options saved as $size bytes)"
  if grep -q "^film " "$dir/game.log"; then fail "a film could not be read"; fi
}

dir="$work/with_film"
make_install "$dir"
"$make_film" "$dir/bin/data/Graphics/film_INTRO.bik" 320 200 64 || fail "no test film"
to_menu_and_quit
echo "with a film: Space led to the main menu"

dir="$work/no_films"
make_install "$dir"
to_menu_and_quit
echo "without films: Space led to the main menu"

dir="$work/closed"
make_install "$dir"
start_game
"$close_window" "$win" || fail "could not ask the window to close"
wait_exit "the program did not end when its window closed during loading"
[ $code -eq 0 ] || fail "exit code $code when the window closed during loading"
grep -q "loading sequence ended" "$dir/game.log" && fail "the sequence ended before the window closed"
[ -e "$dir/xdg/velmora/data/Options.dat" ] && fail "a quit during loading saved the options"
grep -qi "terminate called\|abort" "$dir/game.log" && fail "the program aborted"
echo "closing the window during loading ended the program with code 0"
