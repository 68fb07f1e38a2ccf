#!/usr/bin/env bash
# The game's peak memory: starts the build's program with its own data under a private X server
# (Mesa's software renderer keeps every texture in the process), takes the video options,
# presses Space until the loading sequence ends and prints the process's peak resident size
# (VmHWM) and its resident size now at the main menu; then, with ninja onslaught unlocked in a
# fresh user folder, clicks through "SINGLE PLAYER GAMES" into a ninja game and prints both
# again after SECONDS of play. Usage: bench/peak_rss.sh [BUILD] [SECONDS]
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
