#!/usr/bin/env bash
# A single-player game in a real window under a private X server, with the data set and a
# Secrets file that unlocks the games, reached as a player reaches it: "SINGLE PLAYER GAMES",
# then the game's item, by real pointer motion and clicks. Once the game's opening words are up,
# Alt+S writes a screenshot, read back pixel by pixel:
#   sprint  "SPRINT RACE" small at y 70, "ON YOUR MARKS" large at y 270, both white and centred,
#           and the record line at the top
#   soccer  "0 vs 0" white at y 70, "MATCH 1 - PLAY!" at y 270
#   chuchu  "STAGE 1 - GET READY!" at y 270
# The pointer is steered by the position the program reports (motion is scaled by the mouse
# sensitivity); each button stays down until the program has seen it. KEEP_SHOT=path keeps the
# screenshot for a person.
set -u
exe=$1
data=$2
which=$3
. "$(dirname "$0")/../window_work.sh"

mkdir -p "$work/user/Graphics" "$work/user/data"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/user/Graphics/VLMR_FONT.ttf"
# The secrets record: the mixer tracks found, then the unlock flags (soccer the second, the
# falling-objects game the third, athletics the sixth), then the furthest scene.
printf '\000\000\000\000\000\001\001\000\000\001\000\000\000\000\000\000' >"$work/user/data/Secrets.dat"

case "$which" in
  sprint) item=3 ;;
  soccer) item=1 ;;
  chuchu) item=2 ;;
  *) echo "unknown game $which"; exit 2 ;;
esac

# A private server that lost its display number to another one started at the same moment is
# gone by the time the program connects: then a fresh server, and the program again.
for attempt in 1 2 3; do
  "$exe" "$data" "$work/user" >"$log" 2>&1 &
  game_pid=$!
  wait_window '^Velmora games$' 60 && break
  kill $game_pid 2>/dev/null
  wait $game_pid 2>/dev/null
  game_pid=
  grep -q "cannot start the video system" "$log" && [ $attempt -lt 3 ] || fail "the window never appeared"
  kill $xvfb_pid 2>/dev/null
  . "$(dirname "$0")/../start_xvfb.sh"
done
win=$(timeout 10 xdotool search --name '^Velmora games$' | head -n 1)
wait_line '^ready$' 120 || fail "the main menu never answered"
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
# The first click into the window only captures the mouse.
timeout 10 xdotool mousemove --window "$win" 400 300 click 1
wait_line '^status ' 10 || fail "no status"

# Main menu rows: 176 + 34 + 32 i; the games menu's 190 + 34 + 32 i.
steer 400 242 1 || fail "the pointer never reached SINGLE PLAYER GAMES"
press_until '^status 12 ' || fail "SINGLE PLAYER GAMES did not open the games menu"
steer 400 $((224 + 32 * item)) $item || fail "the pointer never reached item $item"
press_until '^status 2 ' || fail "item $item did not start its game"
wait_line '^held$' 60 || fail "the game's opening words never came"

shot=$(take_shot "$win" "$work/user/screenshots")
[ -n "$shot" ] || fail "no screenshot"
[ -n "${KEEP_SHOT:-}" ] && cp "$shot" "$KEEP_SHOT"

python3 - "$shot" "$which" <<'PY' || fail "the screenshot lacks the game's words"
import sys
b = open(sys.argv[1], "rb").read()
which = sys.argv[2]
w, h, bpp = b[12] | b[13] << 8, b[14] | b[15] << 8, b[16] // 8
top = b[17] & 0x20
def px(vx, vy):
    # The virtual 800 x 600 screen's pixel (r, g, b).
    x, y = vx * w // 800, vy * h // 600
    yy = y if top else h - 1 - y
    o = 18 + (yy * w + x) * bpp
    return b[o + 2], b[o + 1], b[o]
def count(y0, y1, x0, x1, test):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(px(x, y)))
white = lambda p: min(p) > 220
# A text line: white pixels in its rows (y to y + 30) between x0 and x1, centred on x 400.
def line(y, least, x0=100, x1=700):
    pts = [(x, vy) for vy in range(y, y + 30) for x in range(x0, x1) if white(px(x, vy))]
    mean = sum(x for x, _ in pts) / len(pts) if pts else 0
    print(f"rows {y}: {len(pts)} white pixels about x {mean:.0f}")
    return len(pts) >= least and abs(mean - 400) < 25
ok = True
if which == "sprint":
    ok &= line(70, 20)     # "SPRINT RACE", small
    ok &= line(270, 60)    # "ON YOUR MARKS", large
    # The record line in (64, 64, 128) at the top: pixels far bluer than the scene behind them.
    from collections import Counter
    bg = Counter(px(x, y) for y in range(4, 22) for x in range(150, 650)).most_common(1)[0][0]
    blue = count(4, 22, 150, 650, lambda p: p[2] >= bg[2] + 60 and p[1] <= bg[1] + 100)
    print("record line pixels", blue)
    ok &= blue >= 20
elif which == "soccer":
    ok &= line(70, 20, 330, 470)  # "0 vs 0", between the status bars
    ok &= line(270, 60)    # "MATCH 1 - PLAY!"
else:
    ok &= line(270, 60)    # "STAGE 1 - GET READY!"
sys.exit(0 if ok else 1)
PY
quit_game_cleanly "$win"
echo "$which: the game's words are on the screenshot"
