#!/usr/bin/env bash
# Scene 1's title card in a real window under a private X server, with the data set: once the
# program reports the card ready, Alt+S writes a screenshot, and the picture is read back. The
# heading's white text lies in the top rows of the card around (400, 250), "left click to continue" in the
# rows at y 560, and the player, the Master and Fat Zevi stand at w/2 - 200, w/2, w/2 + 200.
# KEEP_SHOT=path keeps the screenshot for a person to look at.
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

"$exe" "$data" "$work/user" >"$log" 2>&1 &
game_pid=$!
wait_window '^Velmora story$' 60 || fail "the window never appeared"
win=$(timeout 10 xdotool search --name '^Velmora story$' | head -n 1)
wait_line '^ready ' 120 || fail "the card never became ready"
read -r _ w x0 x8 x9 <<<"$(grep '^ready ' "$log" | head -n 1)"
# Within a few units: a body's x is its particles' mean, truncated.
near() { local d=$(($1 - $2)); [ ${d#-} -le 4 ]; }
near "$x0" $((w / 2 - 200)) && near "$x8" $((w / 2)) && near "$x9" $((w / 2 + 200)) ||
  fail "the cast stands at $x0 $x8 $x9 in a level of $w"

shots="$work/user/screenshots"
for _ in 1 2 3; do
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool key alt+s
  for _ in $(seq 50); do ls "$shots"/*.tga >/dev/null 2>&1 && break 2; sleep 0.1; done
done
shot=$(ls "$shots"/*.tga 2>/dev/null | head -n 1)
[ -n "$shot" ] || fail "no screenshot"
[ -n "${KEEP_SHOT:-}" ] && cp "$shot" "$KEEP_SHOT"

python3 - "$shot" <<'PY' || fail "the card's texts are not where they belong"
import struct, sys
d = open(sys.argv[1], 'rb').read()
idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
bp, px = bpp // 8, d[18 + idl:]
def white_rows(y0, y1, x0, x1):
    # Rows of the virtual 800 x 600 screen holding light text pixels in the x span.
    rows = 0
    for vy in range(y0, y1):
        y = vy * h // 600
        yy = y if desc & 0x20 else h - 1 - y
        for vx in range(x0, x1, 2):
            x = vx * w // 800
            o = (yy * w + x) * bp
            if px[o] + px[o + 1] + px[o + 2] > 600:  # white or the pulsing cream
                rows += 1
                break
    return rows
# The card (centre 400, 250; 5 x 3 tiles) spans rows 122-378; its heading is its top line.
heading = white_rows(122, 200, 150, 650)
hint = white_rows(555, 590, 300, 500)
print("heading rows", heading, "hint rows", hint)
sys.exit(0 if heading >= 8 and hint >= 5 else 1)
PY
kill $game_pid 2>/dev/null
wait $game_pid 2>/dev/null
game_pid=
exit 0
