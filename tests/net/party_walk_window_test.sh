#!/usr/bin/env bash
# A local death match reached through the real menus in a window under a private X server, with
# the data set, by real pointer motion and clicks: "MULTI PLAYER GAMES", "LOCAL MACHINE", a click
# to join, "DEATH MATCH", the AI slider set to two, "KICK BUTT!". Alt+S then writes a screenshot
# of the round's start: the white "GET READY" heading in its box from y 270 and the round
# counters in the row from y 36; with Tab held a second one shows the dark scoreboard panel at
# the top left. The pointer is steered by the position the program reports (motion is scaled by
# the mouse sensitivity); each button stays down until the program has seen it. KEEP_SHOT=path
# keeps the first screenshot for a person to look at.
set -u
exe=$1
data=$2
. "$(dirname "$0")/party_walk_join.sh"

# The death match page, of height 4, has its rows from 124. The AI slider's bar runs from x 288
# to 512: two players of seven lie between 2/7 and 3/7 of it.
steer 400 220 2 || fail "the pointer never reached DEATH MATCH"
press_until '^status 4 6 ' || fail "DEATH MATCH did not open its page"
steer 370 284 5 || fail "the pointer never reached the AI slider"
press_until '^status 4 6 5 [-0-9]+ [-0-9]+ 1 2 ' || fail "the AI slider did not give two players: $(last_status)"
steer 400 348 7 || fail "the pointer never reached KICK BUTT!"
press_until '^status 2 ' || fail "KICK BUTT! did not start the match"
wait_line '^status 2 [0-9]+ [0-9]+ [-0-9]+ [-0-9]+ 1 2 1 ' 30 || fail "the round never showed its start: $(last_status)"
steer 780 580 || fail "the pointer never left the middle"

keep_shot
first="$work/first.tga"
cp "$shot" "$first"
rm -f "$work/user/screenshots/"*.tga
KEEP_SHOT=  # the round's start is the one kept
timeout 10 xdotool keydown Tab
wait_line '^status 2 ([-0-9]+ ){7}110 ' 20 "$(wc -l <"$log")" || { timeout 10 xdotool keyup Tab; fail "the scoreboard never slid in"; }
keep_shot
timeout 10 xdotool keyup Tab

python3 - "$(dirname "$0")/.." "$first" "$shot" <<'PY' || fail "the screenshots lack the heading, the counters or the panel"
import sys
sys.path.insert(0, sys.argv.pop(1))
from tga_shot import Shot
first, tab = Shot(sys.argv[1]).px, Shot(sys.argv[2]).px
# The heading: white lettering (its copy under it is black) starting at y 270, centred. Its rows
# are those with white across much of the line: a bright speck or a sunlit cloud of the map
# drawn at random (some 50 pixels wide) is no row of it.
white = {y: [x for x in range(100, 700) if min(first(x, y)) > 235] for y in range(200, 360)}
rows = [y for y, xs in white.items() if len(xs) >= 60]
assert len(rows) > 10, f"no white heading ({len(rows)} rows)"
ys = rows
xs = [x for y in rows for x in white[y]]
print("heading", min(xs), max(xs), min(ys), max(ys))
assert 266 <= min(ys) <= 285 and max(ys) <= 270 + 64, f"the heading spans y {min(ys)}-{max(ys)}"
assert abs((min(xs) + max(xs)) / 2 - 400) < 30, "the heading is not centred"
# The counters: lettering in the row from y 36 and not in the band just above it.
def edges(img, y0, y1):
    return sum(1 for y in range(y0, y1) for x in range(200, 799) if abs(sum(img(x, y)) - sum(img(x + 1, y))) > 90)
row, above = edges(first, 36, 60), edges(first, 10, 30)
print("counter edges", row, "above", above)
assert row > 20 and row > 2 * above, "no counters in row 36"
# With Tab: seat 0's dark panel, x 92-284 and y 0-148 (a column of 800 / 4 for three fighters),
# darkens what is under it, and nothing left of it.
for x, y in ((110, 20), (270, 140)):
    a, b = sum(first(x, y)), sum(tab(x, y))
    print("panel at", x, y, a, b)
    assert b < a * 0.75, f"no dark panel at ({x}, {y}): {b} with Tab, {a} without"
a, b = sum(first(60, 100)), sum(tab(60, 100))
assert abs(a - b) < 40, f"darker left of the panel: {b} with Tab, {a} without"
PY
quit_game "$win" $game_pid || fail "the program did not end on Shift+Escape"
wait $game_pid
game_pid=
echo "MULTI PLAYER GAMES, LOCAL MACHINE, a join, DEATH MATCH, two AI players, KICK BUTT!: the round starts as drawn"
