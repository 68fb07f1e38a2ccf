#!/usr/bin/env bash
# A story scene in a real window under a private X server, with the data set; once the program
# reports the moment to look at, Alt+S writes a screenshot and the picture is read back.
#   card (the default): scene 1's title card. The heading's white text lies in the top rows of
#     the card around (400, 250), "left click to continue" in the rows at y 560, and the player,
#     the Master and Fat Zevi stand at w/2 - 200, w/2, w/2 + 200.
#   scene4: scene 4 once its card has been clicked away. "COLLECT 8 BONUS STARS!" is centred on
#     x 400 in the rows at y 560, the health bar shows and the mushroom and butterfly bars do
#     not, and VORI DIDU stands at x 800 of a level as wide as its scenery map.
#   cinema: cinema 3 (story state 8) with its film run to frame 1050, where the script's line
#     "1000/60/HAJ/..." is active: the film in its letterbox (black bars above and below, a
#     picture between them), the subtitle's text in the speaker's colour (80, 80, 176) in the
#     rows from y 540, centred near x 404, and the speaker's portrait just left of it.
# KEEP_SHOT=path keeps the screenshot for a person to look at.
set -u
exe=$1
data=$2
which=${3:-card}
. "$(dirname "$0")/../window_work.sh"

mkdir -p "$work/user/Graphics"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/user/Graphics/VLMR_FONT.ttf"

# Within a few units: a body's x is its particles' mean, truncated.
near() { local d=$(($1 - $2)); [ ${d#-} -le ${3:-4} ]; }
case $which in
  card) "$exe" "$data" "$work/user" >"$log" 2>&1 & ;;
  scene4) "$exe" "$data" "$work/user" 9 played >"$log" 2>&1 & ;;
  cinema) "$exe" "$data" "$work/user" 8 1050 >"$log" 2>&1 & ;;
  *) echo "unknown view $which" >&2; exit 2 ;;
esac
game_pid=$!
wait_window '^Velmora story$' 60 || fail "the window never appeared"
win=$(timeout 10 xdotool search --name '^Velmora story$' | head -n 1)
if [ "$which" = card ]; then
  wait_line '^ready ' 120 || fail "the card never became ready"
  read -r _ w x0 x8 x9 <<<"$(grep '^ready ' "$log" | head -n 1)"
  near "$x0" $((w / 2 - 200)) && near "$x8" $((w / 2)) && near "$x9" $((w / 2 + 200)) ||
    fail "the cast stands at $x0 $x8 $x9 in a level of $w"
elif [ "$which" = cinema ]; then
  wait_line '^cinema ' 120 || fail "the cinema never reached its frame"
else
  wait_line '^played ' 180 || fail "the scene never got past its card"
  read -r _ w x0 health mushrooms butterflies <<<"$(grep '^played ' "$log" | head -n 1)"
  [ "$w" -ne 3200 ] || fail "the level has the default width 3200: the scenery map was not loaded"
  near "$x0" 800 40 || fail "VORI DIDU stands at $x0"
  [ "$health $mushrooms $butterflies" = "1 0 0" ] ||
    fail "bars shown: health $health mushrooms $mushrooms butterflies $butterflies"
fi

shot=$(take_shot "$win" "$work/user/screenshots")
[ -n "$shot" ] || fail "no screenshot"
[ -n "${KEEP_SHOT:-}" ] && cp "$shot" "$KEEP_SHOT"

[ "$which" = cinema ] && { python3 - "$shot" <<'PY' || fail "the cinema's film, subtitle or portrait is not where it belongs"; }
import struct, sys
d = open(sys.argv[1], 'rb').read()
idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
bp, px = bpp // 8, d[18 + idl:]
def rgb(vx, vy):
    # The virtual 800 x 600 screen's pixel (r, g, b).
    x, y = vx * w // 800, vy * h // 600
    yy = y if desc & 0x20 else h - 1 - y
    o = (yy * w + x) * bp
    return px[o + 2], px[o + 1], px[o]
def dark(p):
    return sum(p) < 30
# The letterbox: black bars over y 0-99 and 500-599 (the score line at the very top and the
# subtitles low in the lower bar left out); the film between them is a picture.
bar = sum(1 for y in list(range(30, 96)) + list(range(504, 530)) for x in range(0, 800, 8) if not dark(rgb(x, y)))
film = [rgb(x, y) for y in range(110, 490, 10) for x in range(0, 800, 10)]
lit = sum(1 for p in film if not dark(p))
print("top bar: %d lit pixels; film: %d of %d lit, %d colours" % (bar, lit, len(film), len(set(film))))
ok = bar == 0 and lit > len(film) // 2 and len(set(film)) >= 20
# The subtitle: pixels close to the speaker's colour in the text's rows.
text = [x for y in range(538, 562) for x in range(0, 800)
        if all(abs(a - b) <= 24 for a, b in zip(rgb(x, y), (80, 80, 176)))]
mid = (min(text) + max(text)) / 2 if text else 0
print("subtitle: %d pixels from x %s to %s, centre %.0f" % (len(text), min(text, default=None), max(text, default=None), mid))
ok = ok and len(text) >= 40 and abs(mid - 404) <= 12
# The portrait: 48 pixels wide, centred 24 left of the text's start (380 - w/2 - 4): bright,
# non-black pixels there, below the text's top.
if text:
    left = min(text)
    face = sum(1 for y in range(545, 590) for x in range(left - 50, left - 2) if sum(rgb(x, y)) > 200)
    print("portrait: %d lit pixels left of x %d" % (face, left))
    ok = ok and face >= 200
sys.exit(0 if ok else 1)
PY
[ "$which" = cinema ] || { python3 - "$shot" "$which" <<'PY' || fail "the texts are not where they belong"; }
import struct, sys
d = open(sys.argv[1], 'rb').read()
idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
bp, px = bpp // 8, d[18 + idl:]
def light(vx, vy):
    # A light text pixel (white or the pulsing cream) at a point of the virtual 800 x 600 screen.
    x, y = vx * w // 800, vy * h // 600
    yy = y if desc & 0x20 else h - 1 - y
    o = (yy * w + x) * bp
    return px[o] + px[o + 1] + px[o + 2] > 600
def light_rows(y0, y1, x0, x1):
    return sum(1 for vy in range(y0, y1) if any(light(vx, vy) for vx in range(x0, x1, 2)))
if sys.argv[2] == 'card':
    # The card (centre 400, 250; 5 x 3 tiles) spans rows 122-378; its heading is its top line.
    heading = light_rows(122, 200, 150, 650)
    hint = light_rows(555, 590, 300, 500)
    print("heading rows", heading, "hint rows", hint)
    sys.exit(0 if heading >= 8 and hint >= 5 else 1)
# The objective's extent left and right of x 400 in the rows around y 560.
xs = [vx for vx in range(100, 700) if any(light(vx, vy) for vy in range(552, 575))]
if not xs:
    print("no text at y 560")
    sys.exit(1)
left, right = xs[0], xs[-1]
print("objective spans", left, right)
sys.exit(0 if abs((left + right) / 2 - 400) <= 6 and right - left > 150 else 1)
PY
kill $game_pid 2>/dev/null
wait $game_pid 2>/dev/null
exit 0
