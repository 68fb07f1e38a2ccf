#!/usr/bin/env bash
# The video-options dialog under a private X server: Escape ends the program with code 0, no game
# window and nothing saved; Return opens the game window and saves the first listed mode (the
# server offers only 1024 x 768, so the default 800 x 600 matches nothing).
set -u
exe=$1
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
. "$(dirname "$0")/../press_in_dialog.sh"
. "$(dirname "$0")/../quit_game.sh"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

fail() { echo "$1"; cat "$work/game.log" 2>/dev/null; exit 1; }

# Starts the program in a fresh user folder and presses one key in its dialog.
run_with_key() {
  export XDG_DATA_HOME="$work/xdg-$1"
  "$exe" >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_window '^Velmora video options$' 120 || fail "no dialog"
  sleep 0.3
  press_in_dialog "$1" || fail "the dialog did not take $1"
}

wait_end() {
  for _ in $(seq 100); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $game_pid 2>/dev/null && fail "the program did not end"
  wait $game_pid
  local code=$?
  game_pid=
  return $code
}

# No video system: the reason on standard error, a box that says what is needed, code 1.
env -u DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$work/xdg-none" "$exe" >"$work/game.log" 2>&1
code=$?
[ $code -eq 1 ] || fail "no video system ended with code $code"
grep -q "OpenGL 3.3" "$work/game.log" || fail "no word of OpenGL 3.3"

# Escape: Cancel.
run_with_key Escape
wait_end
code=$?
[ $code -eq 0 ] || fail "Escape ended with code $code"
grep -q "creating loading thread" "$work/game.log" && fail "the program went on after Cancel"
[ -e "$work/xdg-Escape/velmora/data/videooptions.dat" ] && fail "Cancel saved the video options"

# Return: OK, then Shift+Escape quits the game.
. "$(dirname "$0")/../game_font.sh"
put_game_font "$work/xdg-Return"
run_with_key Return
wait_window '^Velmora$' 120 || fail "no game window after Return"
saved="$work/xdg-Return/velmora/data/videooptions.dat"
[ "$(stat -c %s "$saved")" -eq 48 ] || fail "the video options are not 48 bytes"
# fullscreen, hi-res, adapter 0, 1024 x 768, 0 Hz, format 22, no multisampling, shape Auto
expect="01010000000000000004000000030000000000001600000000000000000000000000000000000000000000000000000000"
got=$(od -An -tx1 -v "$saved" | tr -d ' \n')
[ "$got" = "${expect:0:96}" ] || fail "saved $got"
win=$(timeout 10 xdotool search --name '^Velmora$' | head -n 1)
quit_game "$win" $game_pid
wait_end || fail "the game ended with an error"
echo "dialog: Escape cancels, Return saves the first mode"
