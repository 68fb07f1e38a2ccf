#!/usr/bin/env bash
# The credits in a real window under a private X server, with the data set. Once the program
# reports the moment asked for, Alt+S writes a screenshot and the picture is read back:
#   parade  the parade's clock at 1.6: group 1's three lettered strips rest from y 240, 266 and
#           324 down, bright against the dark overlay, and nothing bright stands above or below
#   text    the credits text scrolled up to the cast: "CAST" white and centred on x 400 in its
#           row, and the first role ending at x 390 where its name starts at x 410
# KEEP_SHOT=path keeps the screenshot for a person to look at.
set -u
exe=$1
data=$2
mode=${3:-parade}
. "$(dirname "$0")/../window_work.sh"

if [ "$mode" = text ]; then
  "$exe" "$data" "$work/user" text >"$log" 2>&1 &
else
  "$exe" "$data" "$work/user" >"$log" 2>&1 &
fi
game_pid=$!
wait_window '^Velmora credits$' 60 || fail "the window never appeared"
win=$(timeout 10 xdotool search --name '^Velmora credits$' | head -n 1)
wait_line "^shot $mode\$" 170 || fail "the credits never reached the $mode"

keep_shot

python3 - "$shot" "$mode" <<'PY' || fail "the $mode is not where it belongs"
import struct, sys
d = open(sys.argv[1], 'rb').read()
idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
bp, px = bpp // 8, d[18 + idl:]
def bright(vx, vy):
    x, y = vx * w // 800, vy * h // 600
    yy = y if desc & 0x20 else h - 1 - y
    o = (yy * w + x) * bp
    return px[o] + px[o + 1] + px[o + 2] > 600
def count(y0, y1):
    return sum(1 for vy in range(y0, y1) for vx in range(0, 800, 2) if bright(vx, vy))
if sys.argv[2] == "parade":
    band, above, below = count(240, 360), count(0, 230), count(380, 600)
    print("bright pixels: strips", band, "above", above, "below", below)
    # Group 1's three strips rest with their tops at y 240, 266 and 324: each shows lettering.
    strips = [count(240, 266), count(266, 324), count(324, 360)]
    print("bright pixels of each strip", strips)
    sys.exit(0 if band >= 500 and band > 20 * max(above, below, 1) and min(strips) >= 100 else 1)
# The text's first line stands at y 200 at the shot: "CAST" is line 8, 17 pixels a line; the
# first role and its name share line 11's row.
def xs(y0):
    return [vx for vy in range(y0, y0 + 17) for vx in range(0, 800) if bright(vx, vy)]
cast, role = xs(200 + 8 * 17), xs(200 + 11 * 17)
print("CAST: %d pixels from x %s to %s" % (len(cast), min(cast, default=None), max(cast, default=None)))
left = [x for x in role if x < 400]
right = [x for x in role if x >= 400]
print("role row: left ends at x %s, right starts at x %s" % (max(left, default=None), min(right, default=None)))
ok = len(cast) >= 30 and abs((min(cast) + max(cast)) / 2 - 400) <= 4
ok = ok and left and right and 380 <= max(left) <= 390 and 410 <= min(right) <= 420
sys.exit(0 if ok else 1)
PY
kill $game_pid 2>/dev/null
wait $game_pid 2>/dev/null
exit 0
