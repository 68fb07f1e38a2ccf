#!/usr/bin/env bash
# The whole program under a private X server, as a new player with the games unlocked reaches the
# ninja game: the video options dialog, Space through the loading sequence, then "SINGLE PLAYER
# GAMES" and "NINJA ONSLAUGHT" by real pointer motion and clicks, steered by the program's status
# lines (VELMORA_STATUS). Once stage 1 has faded in, Alt+S writes a screenshot, read back pixel
# by pixel: the upper third is a sky whose colours change across it, and below it the level's
# scenery stands in many colours, not one flat background. KEEP_SHOT=path.png keeps the
# screenshot for a person to look at.
set -u
exe=$1
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
. "$(dirname "$0")/../press_in_dialog.sh"
. "$(dirname "$0")/../quit_game.sh"
export XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy VELMORA_STATUS=1
. "$(dirname "$0")/../game_font.sh"
put_game_font "$XDG_DATA_HOME"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# The secrets record: the mixer tracks found, then the unlock flags, the ninja game's the first.
mkdir -p "$XDG_DATA_HOME/velmora/data"
printf '\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000' >"$XDG_DATA_HOME/velmora/data/Secrets.dat"
shots="$XDG_DATA_HOME/velmora/screenshots"

log="$work/game.log"
. "$(dirname "$0")/../program_lines.sh"

# A private server that lost its display number to another one started at the same moment is
# gone by the time the program connects: then a fresh server, and the program again.
for attempt in 1 2 3; do
  "$exe" >"$log" 2>&1 &
  game_pid=$!
  wait_window '^Velmora video options$' 60 && break
  kill $game_pid 2>/dev/null
  wait $game_pid 2>/dev/null
  game_pid=
  [ $attempt -lt 3 ] || fail "the video options never appeared"
  kill $xvfb_pid 2>/dev/null
  . "$(dirname "$0")/../start_xvfb.sh"
done
press_in_dialog Return || fail "the dialog did not take Return"
wait_window '^Velmora$' 120 || fail "the window never appeared"
win=$(timeout 10 xdotool search --name '^Velmora$' | head -n 1)

# Space until the loading sequence ends (a press while loading runs is consumed).
for _ in $(seq 240); do
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool key space
  for _ in $(seq 5); do grep -q 'loading sequence ended' "$log" && break 2; sleep 0.1; done
done
grep -q 'loading sequence ended' "$log" || fail "the loading sequence never ended on Space"
wait_line '^status 1 ' 30 || fail "no main menu"

# The first click into the window only captures the mouse.
timeout 10 xdotool mousemove --window "$win" 400 300 click 1
# Main menu rows: 176 + 34 + 32 i; the games menu's 190 + 34 + 32 i.
steer 400 242 1 || fail "the pointer never reached SINGLE PLAYER GAMES"
press_until '^status 12 ' || fail "SINGLE PLAYER GAMES did not open the games menu"
steer 400 224 0 || fail "the pointer never reached NINJA ONSLAUGHT"
press_until '^status 2 ' || fail "NINJA ONSLAUGHT did not start the game"
# Stage 1 built (fade phase 1) and faded in.
wait_line '^status 2 [0-9-]+ [0-9-]+ [0-9-]+ 1 0$' 60 || fail "stage 1 never faded in"

for _ in 1 2 3; do
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool key alt+s
  for _ in $(seq 50); do [ -s "$shots/vlmr0000.tga" ] && break 2; sleep 0.1; done
done
shot="$shots/vlmr0000.tga"
[ -s "$shot" ] || fail "no screenshot"
[ -n "${KEEP_SHOT:-}" ] && mkdir -p "$(dirname "$KEEP_SHOT")"

python3 - "$shot" "${KEEP_SHOT:-}" <<'PY' || fail "the screenshot does not show the level"
import struct, sys, zlib
from collections import Counter
b = open(sys.argv[1], "rb").read()
w, h, bpp = b[12] | b[13] << 8, b[14] | b[15] << 8, b[16] // 8
top = b[17] & 0x20
def px(vx, vy):
    # The virtual 800 x 600 screen's pixel (r, g, b).
    x, y = vx * w // 800, vy * h // 600
    yy = y if top else h - 1 - y
    o = 18 + b[0] + (yy * w + x) * bpp
    return b[o + 2], b[o + 1], b[o]
if sys.argv[2]:
    rows = b"".join(b"\0" + bytes(c for x in range(w) for c in px(x * 800 // w, y * 600 // h)) for y in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")
    open(sys.argv[2], "wb").write(png)
# The sky: the brightness of the upper third changes across it.
sky = [sum(px(x, y)) for y in range(5, 200, 15) for x in range(5, 800, 40)]
print("sky brightness", min(sky), "to", max(sky))
ok = max(sky) - min(sky) > 12
# The level: below the sky, no one colour covers most of the screen, and there are many.
lower = Counter(tuple(c // 16 for c in px(x, y)) for y in range(200, 600, 4) for x in range(0, 800, 4))
share = lower.most_common(1)[0][1] / sum(lower.values())
print("lower two thirds:", len(lower), "colours, the commonest on", round(100 * share), "percent")
ok &= len(lower) >= 40 and share < 0.6
sys.exit(0 if ok else 1)
PY
quit_game_cleanly "$win"
echo "stage 1 of the ninja game shows its level"
