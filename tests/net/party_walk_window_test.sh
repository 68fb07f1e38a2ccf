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
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
. "$(dirname "$0")/../quit_game.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

log="$work/game.log"
. "$(dirname "$0")/../program_lines.sh"
. "$(dirname "$0")/../window_shot.sh"
STATUS_HOVER=3 STATUS_X=4 STATUS_Y=5  # status words: 1 state, 2 page, 3 hovered, 4 x, 5 y, ...

start_program 'Velmora party'
wait_line '^ready$' 120 || fail "the main menu never answered"
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
# The first click into the window only captures the mouse.
timeout 10 xdotool mousemove --window "$win" 400 300 click 1
wait_line '^status ' 10 || fail "no status"

# Rows: the main menu's 210 + 32 i, the multiplayer menu's 206 + 32 i, the dojo's first page
# 156 + 32 i and the death match page 124 + 32 i. The AI slider's bar runs from x 288 to 512:
# two players of seven lie between 2/7 and 3/7 of it.
steer 400 274 2 || fail "the pointer never reached MULTI PLAYER GAMES"
press_until '^status 10 ' || fail "MULTI PLAYER GAMES did not open the multiplayer menu"
steer 400 206 0 || fail "the pointer never reached LOCAL MACHINE"
press_until '^status 4 0 ' || fail "LOCAL MACHINE did not enter the dojo"
steer 400 520 || fail "the pointer never reached the floor"
press_until '^status 4 0 [0-9]+ [-0-9]+ [-0-9]+ 1 ' || fail "the click did not join"
steer 400 220 2 || fail "the pointer never reached DEATH MATCH"
press_until '^status 4 6 ' || fail "DEATH MATCH did not open its page"
steer 370 284 5 || fail "the pointer never reached the AI slider"
press_until '^status 4 6 5 [-0-9]+ [-0-9]+ 1 2 ' || fail "the AI slider did not give two players: $(last_status)"
steer 400 348 7 || fail "the pointer never reached KICK BUTT!"
press_until '^status 2 ' || fail "KICK BUTT! did not start the match"
wait_line '^status 2 [0-9]+ [0-9]+ [-0-9]+ [-0-9]+ 1 2 1 ' 30 || fail "the round never showed its start: $(last_status)"
steer 780 580 || fail "the pointer never left the middle"
# The dojo's menus slide away behind the round's start: the screenshot waits until none is left.
wait_line '^status 2 [0-9]+ [0-9]+ [-0-9]+ [-0-9]+ 1 2 1 [-0-9]+ 0$' 30 ||
  fail "the dojo's menus never left the screen: $(last_status)"

keep_shot
first="$work/first.tga"
cp "$shot" "$first"
rm -f "$work/user/screenshots/"*.tga
KEEP_SHOT=  # the round's start is the one kept
timeout 10 xdotool keydown Tab
wait_line '^status 2 .* 110 [0-9]+$' 20 "$(wc -l <"$log")" || { timeout 10 xdotool keyup Tab; fail "the scoreboard never slid in"; }
keep_shot
timeout 10 xdotool keyup Tab

python3 - "$first" "$shot" <<'PY' || fail "the screenshots lack the heading, the counters or the panel"
import struct, sys
def read(path):
    d = open(path, 'rb').read()
    idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
    bp, px = bpp // 8, d[18 + idl:]
    def rgb(vx, vy):
        x, y = vx * w // 800, vy * h // 600
        yy = y if desc & 0x20 else h - 1 - y
        o = (yy * w + x) * bp
        return px[o + 2], px[o + 1], px[o]
    return rgb
first, tab = read(sys.argv[1]), read(sys.argv[2])
# The heading: white lettering (its copy under it is black) starting at y 270, centred. Its rows
# are those with a run of white across the line; a bright speck of the scene is no row of it.
white = {y: [x for x in range(100, 700) if min(first(x, y)) > 235] for y in range(200, 360)}
# A row of the heading holds many white pixels; the sun or the moon, white too, holds a few.
rows = [y for y, xs in white.items() if len(xs) >= 30]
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
