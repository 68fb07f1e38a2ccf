#!/usr/bin/env bash
# The credits' parade in a real window under a private X server, with the data set. Once the
# program reports the parade's clock at 1.6, Alt+S writes a screenshot and the picture is read
# back: group 1's lettered strips rest in the band from y 240 down, bright against the dark
# overlay, and nothing bright stands above or below them. KEEP_SHOT=path keeps the screenshot for
# a person to look at.
set -u
exe=$1
data=$2
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
log="$work/game.log"
. "$(dirname "$0")/../program_lines.sh"
. "$(dirname "$0")/../window_shot.sh"

start_program 'Velmora credits'
wait_line '^shot parade$' 120 || fail "the parade never reached its first group"

take_shot

python3 - "$shot" <<'PY' || fail "the strips are not where they rest"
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
band, above, below = count(240, 360), count(0, 230), count(380, 600)
print("bright pixels: strips", band, "above", above, "below", below)
sys.exit(0 if band >= 500 and band > 20 * max(above, below, 1) else 1)
PY
kill $game_pid 2>/dev/null
wait $game_pid 2>/dev/null
game_pid=
exit 0
