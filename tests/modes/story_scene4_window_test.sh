#!/usr/bin/env bash
# Scene 4 in a real window under a private X server, with the data set, once its card has been
# clicked away: the objective "COLLECT 8 BONUS STARS!" is centred on x 400 in the rows at y 560,
# the health bar shows and the mushroom and butterfly bars do not, and VORI DIDU stands at
# x 800 of a level as wide as its scenery map. KEEP_SHOT=path keeps the screenshot for a person
# to look at.
set -u
exe=$1
data=$2
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
mkdir -p "$work/user/Graphics"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/user/Graphics/VLMR_FONT.ttf"

log="$work/game.log"
. "$(dirname "$0")/../program_lines.sh"

"$exe" "$data" "$work/user" 9 played >"$log" 2>&1 &
game_pid=$!
wait_window '^Velmora story$' 60 || fail "the window never appeared"
win=$(timeout 10 xdotool search --name '^Velmora story$' | head -n 1)
wait_line '^played ' 180 || fail "the scene never got past its card"
read -r _ w x0 health mushrooms butterflies <<<"$(grep '^played ' "$log" | head -n 1)"
[ "$w" -ne 3200 ] || fail "the level has the default width 3200: the scenery map was not loaded"
d=$((x0 - 800))
[ ${d#-} -le 40 ] || fail "VORI DIDU stands at $x0"
[ "$health $mushrooms $butterflies" = "1 0 0" ] || fail "bars shown: health $health mushrooms $mushrooms butterflies $butterflies"

shots="$work/user/screenshots"
for _ in 1 2 3; do
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool key alt+s
  for _ in $(seq 50); do ls "$shots"/*.tga >/dev/null 2>&1 && break 2; sleep 0.1; done
done
shot=$(ls "$shots"/*.tga 2>/dev/null | head -n 1)
[ -n "$shot" ] || fail "no screenshot"
[ -n "${KEEP_SHOT:-}" ] && cp "$shot" "$KEEP_SHOT"

python3 - "$shot" <<'PY' || fail "the objective line is not centred at y 560"
import struct, sys
d = open(sys.argv[1], 'rb').read()
idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
bp, px = bpp // 8, d[18 + idl:]
def white(vx, vy):
    x, y = vx * w // 800, vy * h // 600
    yy = y if desc & 0x20 else h - 1 - y
    o = (yy * w + x) * bp
    return px[o] + px[o + 1] + px[o + 2] > 600
# The line's white text in the rows around y 560: its extent left and right of x 400.
xs = [vx for vx in range(100, 700) if any(white(vx, vy) for vy in range(552, 575))]
if not xs:
    print("no text at y 560"); sys.exit(1)
left, right = xs[0], xs[-1]
print("objective spans", left, right, "width", right - left)
sys.exit(0 if abs((left + right) / 2 - 400) <= 6 and right - left > 150 else 1)
PY
kill $game_pid 2>/dev/null
wait $game_pid 2>/dev/null
game_pid=
exit 0
