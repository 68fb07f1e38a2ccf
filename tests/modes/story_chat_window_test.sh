#!/usr/bin/env bash
# Scene 1 of the training in a real window under a private X server, with the data set: the
# Master says a line and the player types one with real key presses. Once the program reports the
# world still, Alt+S writes a screenshot and the picture is read back: the bubble's text stands at
# the Master's label (x placed by hud_bubble_x, y 128 above his head's screen y) and the typed
# line at y 525. KEEP_SHOT=path keeps the screenshot for a person to look at.
set -u
exe=$1
data=$2
. "$(dirname "$0")/../window_work.sh"

start_program 'Velmora chat'
wait_line '^ready$' 120 || fail "the card never went"
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
timeout 20 xdotool type --delay 60 'hello master'
wait_line '^shot ' 120 || fail "the bubble never settled with the typed line"
read -r _ bx by bw bh hy lw lh <<<"$(grep '^shot ' "$log" | head -n 1)"
[ $((hy - 128)) -eq "$by" ] || [ $((hy - 129)) -eq "$by" ] || fail "the label is at $by, the head at $hy"

keep_shot

python3 - "$shot" "$bx" "$by" "$bw" "$bh" "$lw" "$lh" <<'PY' || fail "the texts are not where they belong"
import struct, sys
d = open(sys.argv[1], 'rb').read()
idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
bp, px = bpp // 8, d[18 + idl:]
bx, by, bw, bh, lw, lh = map(int, sys.argv[2:])
def lum(vx, vy):
    x, y = vx * w // 800, vy * h // 600
    yy = y if desc & 0x20 else h - 1 - y
    o = (yy * w + x) * bp
    return px[o] + px[o + 1] + px[o + 2]
def edges(x0, x1, y0, y1):
    # Sharp steps between neighbours along rows: glyph strokes, where smooth sprites have none.
    n = 0
    for vy in range(max(y0, 0), min(y1, 600)):
        for vx in range(max(x0, 0), min(x1, 799)):
            if abs(lum(vx, vy) - lum(vx + 1, vy)) > 90:
                n += 1
    return n
inside = edges(bx, bx + bw, by, by + bh)
left = edges(bx - 30, bx - 4, by, by + bh)
right = edges(bx + bw + 4, bx + bw + 30, by, by + bh)
above = edges(bx, bx + bw, by - 30, by - 8)
line = edges(400 - lw // 2, 400 + lw // 2, 525, 525 + lh)
line_above = edges(400 - lw // 2, 400 + lw // 2, 495, 520)
print("bubble text edges", inside, "left", left, "right", right, "above", above, "| chat line", line, "above it", line_above)
ok = inside >= 40 and inside > 4 * max(left, right, above, 1) and line >= 20 and line > 4 * max(line_above, 1)
sys.exit(0 if ok else 1)
PY
kill $game_pid 2>/dev/null
wait $game_pid 2>/dev/null
exit 0
