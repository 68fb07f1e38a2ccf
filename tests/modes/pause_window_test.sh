#!/usr/bin/env bash
# The pause menu of a ninja game in a real window under a private X server: Escape shows it, the
# pointer is moved by real motion onto the drawn "RESUME GAME" row (steered by the pointer the
# program reports, since motion is scaled by the mouse sensitivity), a click there resumes, and
# the game runs on. KEEP_SHOT=path keeps a screenshot of the menu.
set -u
exe=$1
. "$(dirname "$0")/../window_work.sh"

mkdir -p "$work/data/Graphics" "$work/user"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/data/Graphics/VLMR_FONT.ttf"

"$exe" "$work/data" "$work/user" >"$log" 2>&1 &
game_pid=$!
wait_window '^Velmora pause$' 60 || fail "the window never appeared"
win=$(timeout 10 xdotool search --name '^Velmora pause$' | head -n 1)
wait_line '^ready$' 120 || fail "the game never started"

# The first click into the window only captures the mouse.
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
timeout 10 xdotool mousemove --window "$win" 400 300 click 1

# Escape held until the game says it paused, as a player's finger would.
hold_escape_until "$win" '^status 1 ' || fail "Escape did not pause the game"

# Steer onto the resume row: each move goes part of the way the program says is left. The
# pointer eases after the mouse, so it counts as there once the program reports it resting on
# the row for 10 passes.
on_row=
for _ in $(seq 120); do
  read -r _ p hovered x y rx ry still <<<"$(last_status)"
  [ "$p" = 1 ] || fail "the game resumed before the click"
  [ "$hovered" = 1 ] && [ "$still" = 10 ] && { on_row=1; break; }
  before=$(last_status)
  if [ "$hovered" != 1 ]; then
    dx=$(((rx - x) / 3)); dy=$(((ry - y) / 3))
    [ $dx -eq 0 ] && dx=$(( rx > x ? 1 : (rx < x ? -1 : 0) ))
    [ $dy -eq 0 ] && dy=$(( ry > y ? 1 : (ry < y ? -1 : 0) ))
    timeout 10 xdotool mousemove_relative -- "$dx" "$dy"
  fi
  for _ in $(seq 50); do [ "$(last_status)" != "$before" ] && break; sleep 0.1; done
done
[ -n "$on_row" ] || fail "the pointer never reached the resume row"
if [ -n "${KEEP_SHOT:-}" ]; then
  # KEEP_SHOT=path keeps a screenshot of the menu with the pointer on the row, for a person.
  timeout 10 xdotool key alt+s
  for _ in $(seq 100); do ls "$work/user/screenshots/"*.tga >/dev/null 2>&1 && break; sleep 0.1; done
  cp "$(ls "$work/user/screenshots/"*.tga | head -n 1)" "$KEEP_SHOT" || fail "no screenshot to keep"
fi
# The button stays down until the game has seen it, as a player's finger does.
from=$(wc -l <"$log")
timeout 10 xdotool mousedown 1
wait_line '^status 0 ' 20 "$from" || fail "a click on RESUME GAME did not resume"
timeout 10 xdotool mouseup 1
wait_line '^ran on 200$' 60 || fail "the game did not run on after resuming"
wait $game_pid
code=$?
[ $code -eq 0 ] || fail "exit code $code"
echo "Escape paused, a click on RESUME GAME resumed, and the game ran on"
