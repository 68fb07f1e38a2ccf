#!/usr/bin/env bash
# The whole program under a private X server: at the main menu, three taps of Alt+S (each let
# go at once, so only the latch can catch it) write three numbered screenshots, and no more.
set -u
exe=$1
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
. "$(dirname "$0")/../press_in_dialog.sh"
. "$(dirname "$0")/../quit_game.sh"
export XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/../game_font.sh"
put_game_font "$XDG_DATA_HOME"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
shots="$XDG_DATA_HOME/velmora/screenshots"

fail() { echo "$1"; cat "$work/game.log"; exit 1; }

"$exe" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window '^Velmora video options$' 120 ||
  fail "the video options never appeared"
press_in_dialog Return || fail "the dialog did not take Return"
wait_window '^Velmora$' 120 || fail "the window never appeared"
win=$(timeout 10 xdotool search --name '^Velmora$' | head -n 1)

# Space until the loading sequence ends (a press while loading runs is consumed).
ended=
for _ in $(seq 240); do
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool key space
  for _ in $(seq 5); do
    grep -q "loading sequence ended" "$work/game.log" && { ended=1; break; }
    sleep 0.1
  done
  [ -n "$ended" ] && break
done
[ -n "$ended" ] || fail "the loading sequence never ended on Space"

count() { find "$shots" -maxdepth 1 -name 'vlmr[0-9][0-9][0-9][0-9].tga' 2>/dev/null | wc -l; }
for n in 0 1 2; do
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool key alt+s
  for _ in $(seq 150); do [ "$(count)" -gt $n ] && break; sleep 0.1; done
  [ "$(count)" -gt $n ] || fail "tap $((n + 1)) of Alt+S wrote no screenshot"
done
quit_game "$win" $game_pid || fail "the program did not end on Shift+Escape"
wait $game_pid
code=$?
game_pid=
[ $code -eq 0 ] || fail "exit code $code"
[ "$(count)" -eq 3 ] || fail "$(count) screenshots for three taps"
for n in 0 1 2; do
  size=$(stat -c %s "$shots/vlmr000$n.tga")
  [ "$size" -gt 18 ] || fail "vlmr000$n.tga holds $size bytes"
done
echo "three taps of Alt+S wrote vlmr0000-0002.tga"
