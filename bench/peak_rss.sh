#!/usr/bin/env bash
# The game's peak memory: starts the build's program with its own data under a private X server
# (Mesa's software renderer keeps every texture in the process), takes the video options,
# presses Space until the loading sequence ends and prints the process's peak resident size
# (VmHWM) and its resident size now at the main menu; then, with ninja onslaught unlocked in a
# fresh user folder, clicks through "SINGLE PLAYER GAMES" into a ninja game and prints both
# again after SECONDS of play. Usage: bench/peak_rss.sh [BUILD] [SECONDS]
# With HIRES=0 the video options start with "Hi-res textures" off (textures at half size);
# otherwise the dialog's own choice stands (on, under Mesa's software renderer).
set -u
build=${1:-build}
seconds=${2:-10}
exe="$build/velmora"
[ -x "$exe" ] || { echo "no $exe: build first" >&2; exit 1; }
here=$(cd "$(dirname "$0")/../tests" && pwd)
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$here/start_xvfb.sh"
. "$here/press_in_dialog.sh"
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg"

# Ninja onslaught's unlock flag, the first of the secrets record's eight (README, "Playing").
mkdir -p "$XDG_DATA_HOME/velmora/data"
printf '\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000' >"$XDG_DATA_HOME/velmora/data/Secrets.dat"
if [ "${HIRES:-}" = 0 ]; then
  # The 48-byte video options: fullscreen, hi-res off, 1024 x 768 (the private server's screen), 24 bit.
  { printf '\001\000\000\000\000\000\000\000\000\004\000\000\000\003\000\000'
    printf '\000\000\000\000\026\000\000\000'; head -c 24 /dev/zero; } >"$XDG_DATA_HOME/velmora/data/videooptions.dat"
fi

fail() { echo "$1" >&2; tail -n 20 "$work/game.log" >&2; exit 1; }
# "NAME: N kB" of the process's status, in MiB.
status_mib() { awk -v k="$1:" '$1 == k { printf "%.0f", $2 / 1024 }' "/proc/$game_pid/status"; }
report() { echo "$1: peak $(status_mib VmHWM) MiB (VmHWM), now $(status_mib VmRSS) MiB (VmRSS)"; }

"$exe" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window '^Velmora video options$' 120 || fail "no dialog"
press_in_dialog Return || fail "the dialog did not take Return"
wait_window '^Velmora$' 120 || fail "no game window"
win=$(xdotool search --name '^Velmora$' | head -n 1)

# A Space while loading runs is consumed; keep pressing until the program says it is through.
for _ in $(seq 600); do
  grep -q "loading sequence ended" "$work/game.log" && break
  kill -0 $game_pid 2>/dev/null || fail "the program ended while loading"
  xdotool key --window "$win" space 2>/dev/null || xdotool key space
  sleep 0.5
done
grep -q "loading sequence ended" "$work/game.log" || fail "loading never ended"
grep -m1 "loading thread finished" "$work/game.log"
sleep 2  # into the menu's steady state
report "main menu"

# The menus answer the game's own cursor, which follows the mouse's raw motion at 0.65 screen
# pixels a unit (1024 x 768 screen): a long move parks it in the top left corner, where a click
# hits nothing, and a move from there lands on the item. The button is held for a few frames:
# the game reads it once a frame.
press() { xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.3; }
click_at() {  # X Y in screen pixels
  xdotool mousemove_relative -- -3000 -3000
  sleep 0.3
  press
  xdotool mousemove_relative -- $(( $1 * 100 / 65 )) $(( $2 * 100 / 65 ))
  sleep 0.5
  press
}
xdotool mousemove 512 384
press             # captures the mouse
click_at 512 299  # SINGLE PLAYER GAMES
sleep 1.5         # the panels slide in
click_at 512 276  # NINJA ONSLAUGHT
sleep "$seconds"
kill -0 $game_pid 2>/dev/null || fail "the program ended in the ninja game"
if [ -n "${KEEP_SHOT:-}" ]; then
  # Alt+S: the next numbered screenshot in the user folder, for a person to look at.
  xdotool key alt+s
  for _ in $(seq 50); do ls "$XDG_DATA_HOME/velmora/screenshots/"*.tga >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5
  cp "$(ls "$XDG_DATA_HOME/velmora/screenshots/"*.tga | tail -n 1)" "$KEEP_SHOT"
fi
report "ninja game, $seconds s in"
