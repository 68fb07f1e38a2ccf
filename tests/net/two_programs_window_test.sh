#!/usr/bin/env bash
# Two programs, each in a window of its own private X server (so each has a mouse of its own),
# its own user folder and its own LAN port, on loopback in the suite's network namespace:
#   host   "MULTI PLAYER GAMES", "LOCAL AREA NETWORK", "CONTINUE", "CREATE NEW DOJO", Return for
#          the default name, Return for no password, Return opens the dojo;
#   guest  the same way to "JOIN EXSISTING DOJO"; once the host's dojo is listed, a double-click
#          on its row joins it.
# Both then show two players and two fighters in the lobby, and a screenshot of each is kept in
# the artifacts folder; then the host opens "NETWORK OPTIONS" and "KICK PLAYER...", and a
# screenshot of its kick page (the guest's row, its face beside it) is kept too. The pointer is steered by the position each program reports; every wait
# is on a line a program prints.
set -u
exe=$1
data=$2
artifacts=$3
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "${KEEP_LOGS:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
. "$(dirname "$0")/../game_font.sh"
STATUS_HOVER=3 STATUS_X=4 STATUS_Y=5  # status words: 1 state, 2 step, 3 hovered, 4 x, 5 y, 6 listed, 7 players, 8 fighters, 9 button,
# 10 the dojo's page

# The game states the test reads (world/game_state.h).
STATE_DOJO_BROWSER=3
STATE_DOJO=4
STATE_CHARACTER_EDITOR=7
STATE_MULTIPLAYER_MENU=10
# The middle of item I's row of a menu centred at y C that is H tiles high (ui/panel's rows are
# 32 high from 18 below the frame's top).
row_y() { echo $(($1 - 32 * ($2 + 1) + 18 + 32 * $3 + 16)); }

# start NAME LAN_CONFIG: an X server and the program on it, with a user folder of its own.
start() {
  local name=$1 cfg=$2
  mkdir -p "$work/$name/xdg/velmora"
  printf '%b' "$cfg" >"$work/$name/xdg/velmora/velmora.cfg"
  put_game_font "$work/$name/xdg"
  local saved_work=$work
  work="$saved_work/$name"
  . "$(dirname "$0")/../start_xvfb.sh"
  work=$saved_work
  pids+=("$xvfb_pid")
  eval "${name}_display=$DISPLAY"
  XDG_DATA_HOME="$work/$name/xdg" "$exe" "$data" "Velmora $name" >"$work/$name.log" 2>&1 &
  pids+=($!)
  eval "${name}_pid=$!"
}

# use NAME: the helpers of program_lines.sh and xdotool act on that program from here on.
use() {
  log="$work/$1.log"
  game_pid=$(eval echo "\$${1}_pid")
  export DISPLAY=$(eval echo "\$${1}_display")
  who=$1
}
. "$(dirname "$0")/../program_lines.sh"
fail() {
  echo "FAIL ($who): $1"
  for f in "$work"/*.log; do echo "== $f"; grep -v '^status ' "$f" | tail -n 15; tail -n 5 "$f"; done
  exit 1
}

# Seat 0's pointer onto item ITEM of the menu whose row it is at (X, Y), then a click.
pick() {
  steer "$1" "$2" "$3" || fail "the pointer never rested on item $3 at ($1, $2)"
  timeout 10 xdotool mousedown 1
  wait_line "^status " 5 "$(wc -l <"$log")"
  timeout 10 xdotool mouseup 1
}
# Waits until the status's word N reads VALUE.
wait_field() {
  for _ in $(seq "$(($3 * 10))"); do
    [ "$(field "$1")" = "$2" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
key() {
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool key "$1"
}
# Main menu -> the front end's first step, on the program in use.
to_front_end() {
  wait_line '^ready$' 120 || fail "the main menu never answered"
  win=$(timeout 10 xdotool search --name "^Velmora $who\$" | head -n 1)
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool mousemove --window "$win" 400 300 click 1  # the first click captures the mouse
  wait_line '^status ' 10 || fail "no status"
  pick 400 "$(row_y 400 6 2)" 2  # "MULTI PLAYER GAMES"
  wait_field 1 $STATE_MULTIPLAYER_MENU 20 || fail "the multiplayer menu never came"
  pick 400 "$(row_y 300 3 1)" 1  # "LOCAL AREA NETWORK"
  wait_field 1 $STATE_CHARACTER_EDITOR 20 || fail "the character editor never came"
  pick 600 "$(row_y 350 5 10)" 10  # "CONTINUE"
  wait_field 1 $STATE_DOJO_BROWSER 20 || fail "the front end never came"
}

start host 'lan_port=46201\nlan_broadcast=127.255.255.255:46202\ndojo_port=46210\n'
start guest 'lan_port=46202\nlan_broadcast=127.255.255.255:46201\ndojo_port=46210\n'

use host
to_front_end
pick 400 "$(row_y 300 2 0)" 0  # "CREATE NEW DOJO"
wait_field 2 1 20 || fail "the name entry never came"
for step in 2 3; do
  key Return
  wait_field 2 $step 20 || fail "step $step never came"
done
# The open menu reads Return as a key held in a step: held until the dojo is open.
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
timeout 10 xdotool keydown Return
wait_field 1 $STATE_DOJO 30
opened=$?
timeout 10 xdotool keyup Return
[ $opened -eq 0 ] || fail "the dojo never opened"
wait_field 7 1 30 || fail "the host is not a player of its own dojo"

use guest
to_front_end
pick 400 "$(row_y 300 2 1)" 1  # "JOIN EXSISTING DOJO"
wait_field 2 4 20 || fail "the dojo list never came"
wait_field 6 1 60 || fail "the host's dojo was never listed"
steer 200 110 || fail "the pointer never reached the first row"
# Two clicks, each button state held until the program has seen it: SDL counts the second
# press within its double-click time as a double-click.
for _ in 1 2; do
  timeout 10 xdotool mousedown 1
  wait_field 9 1 5 || fail "the program never saw the press"
  timeout 10 xdotool mouseup 1
  wait_field 9 0 5 || fail "the program never saw the release"
done
wait_field 1 $STATE_DOJO 60 || fail "the guest never entered the dojo"

for who in guest host; do
  use $who
  wait_field 7 2 60 || fail "$who's dojo does not hold two players"
  wait_field 8 2 60 || fail "$who's lobby does not show two fighters"
done
mkdir -p "$artifacts"
# keep_shot NAME: Alt+S on the program in use, its newest screenshot kept as NAME.
keep_shot() {
  win=$(timeout 10 xdotool search --name "^Velmora $who\$" | head -n 1)
  local shots="$work/$who/xdg/velmora/screenshots" n
  n=$(find "$shots" -maxdepth 1 -name '*.tga' 2>/dev/null | wc -l)
  key alt+s
  for _ in $(seq 100); do [ "$(find "$shots" -maxdepth 1 -name '*.tga' | wc -l)" -gt "$n" ] && break; sleep 0.1; done
  local shot
  shot=$(ls -t "$shots"/*.tga 2>/dev/null | head -n 1)
  [ -n "$shot" ] || fail "no screenshot for $1"
  cp "$shot" "$artifacts/$1.tga"
}
for who in host guest; do
  use $who
  keep_shot "two_programs_$who"
done

# press_to_page PAGE: the button held until the dojo reports the page, then let go.
press_to_page() {
  timeout 10 xdotool mousedown 1
  wait_field 10 "$1" 10
  local ok=$?
  timeout 10 xdotool mouseup 1
  wait_field 9 0 5
  [ $ok -eq 0 ] || fail "the click never turned to page $1"
}
use host
steer 400 "$(row_y 250 3 1)" 1 || fail "the pointer never rested on NETWORK OPTIONS"
press_to_page 14
steer 400 "$(row_y 250 4 5)" || fail "the pointer never reached KICK PLAYER..."
press_to_page 15
steer 400 "$(row_y 300 3 0)" 0 || fail "the pointer never rested on the guest's row"
keep_shot two_programs_kick_page
echo "PASS: the guest joined the host's LAN dojo; both lobbies show two fighters"
