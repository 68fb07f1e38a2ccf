#!/usr/bin/env bash
# A local dojo in a real window under a private X server, with the data set: two mice join with
# a press each. Once the program reports both seats and the "CHOOSE GAME" page in place, Alt+S
# writes a screenshot, which is read back: the team bar's eight segments in their colours along
# the bottom, the page's menu frame and its lettering in the middle. KEEP_SHOT=path keeps the
# screenshot for a person to look at.
set -u
exe=$1
data=$2
. "$(dirname "$0")/../window_work.sh"

start_program 'Velmora dojo'
wait_line '^ready 2 0$' 120 || fail "the two seats never joined on the first page"

keep_shot

python3 - "$shot" <<'PY' || fail "the screenshot lacks the team bar or the page"
import struct, sys
d = open(sys.argv[1], 'rb').read()
idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
bp, px = bpp // 8, d[18 + idl:]
def rgb(vx, vy):
    x, y = vx * w // 800, vy * h // 600
    yy = y if desc & 0x20 else h - 1 - y
    o = (yy * w + x) * bp
    return px[o + 2], px[o + 1], px[o]
# The team bar: a segment per team, each in the middle of its 100-pixel slice at y 596 (the film
# grain drawn over the screen shifts a channel by up to about 70).
want = [(255, 255, 255), (255, 64, 64), (64, 255, 64), (64, 64, 255),
        (255, 255, 64), (0, 255, 246), (0, 255, 96), (186, 0, 255)]
for t, c in enumerate(want):
    got = rgb(50 + 100 * t, 596)
    assert all(abs(got[i] - c[i]) <= 72 for i in range(3)), f"team {t}: {got}, not {c}"
# Between two segments the bar's own dark shows.
gap = rgb(100, 596)
assert sum(gap) < sum(rgb(150, 596)), f"no gap between segments: {gap}"
# The page's menu: lettering (sharp steps between neighbours) along its rows.
def lum(x, y):
    return sum(rgb(x, y))
edges = sum(1 for y in range(150, 350) for x in range(250, 550) if abs(lum(x, y) - lum(x + 1, y)) > 90)
print("team bar ok; menu edges", edges)
assert edges > 200, f"no lettering on the page ({edges} edges)"
PY
echo "two seats joined; the team bar and the CHOOSE GAME page show"
kill $game_pid 2>/dev/null
wait $game_pid 2>/dev/null
exit 0
