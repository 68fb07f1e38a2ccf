#!/usr/bin/env bash
# The game's CPU at the idle main menu: starts the build's program with its own data under a
# private X server (whose buffer swaps never wait for a retrace), takes the video options,
# presses Space until the loading sequence ends, then reads the process's user + system time
# over SECONDS and prints it as a share of one core. Usage: bench/idle_cpu.sh [BUILD] [SECONDS]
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
export SDL_AUDIODRIVER=dummy

XDG_DATA_HOME="$work/xdg" "$exe" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window '^Velmora video options$' 120 || { echo "no dialog" >&2; exit 1; }
press_in_dialog Return || { echo "the dialog did not take Return" >&2; exit 1; }
wait_window '^Velmora$' 120 || { echo "no game window" >&2; exit 1; }
win=$(xdotool search --name '^Velmora$' | head -n 1)

# A Space while loading runs is consumed; keep pressing until the program says it is through.
for _ in $(seq 600); do
  grep -q "loading sequence ended" "$work/game.log" && break
  kill -0 $game_pid 2>/dev/null || { echo "the program ended while loading" >&2; cat "$work/game.log" >&2; exit 1; }
  xdotool key --window "$win" space 2>/dev/null || xdotool key space
  sleep 0.5
done
grep -q "loading sequence ended" "$work/game.log" || { echo "loading never ended" >&2; exit 1; }

# user + system clock ticks (fields 14 and 15 of a stat line) of the process and of each thread.
# A thread's name may hold spaces: fields are counted after its closing parenthesis.
ticks() {
  for f in "/proc/$game_pid/stat" /proc/$game_pid/task/*/stat; do
    sed 's/^[0-9]* (\(.*\)) /\1\t/' "$f" 2>/dev/null | awk -F'\t' -v f="$f" '{ split($2, a, " "); print f "\t" $1 "\t" a[12] + a[13] }'
  done
}
sleep 2  # into the menu's steady state
ticks >"$work/before"
sleep "$seconds"
ticks >"$work/after"
hz=$(getconf CLK_TCK)
awk -F'\t' -v hz="$hz" -v s="$seconds" '
  NR == FNR { t[$1] = $3; next }
  ($1 in t) {
    share = 100 * ($3 - t[$1]) / hz / s
    if ($1 ~ /task/) { if (share >= 1) threads[$2] += share } else total = share
  }
  END {
    printf "idle main menu: %.0f%% of one core over %d s\n", total, s
    for (n in threads) printf "  thread %-16s %.0f%%\n", n, threads[n]
  }' "$work/before" "$work/after"

exit 0  # the trap ends the program and the server
