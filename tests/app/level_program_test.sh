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
. "$(dirname "$0")/../program_menu.sh"
# The secrets record: the mixer tracks found, then the unlock flags, the ninja game's the first.
printf '\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000' >"$XDG_DATA_HOME/velmora/data/Secrets.dat"
start_at_main_menu

# The first click into the window only captures the mouse.
timeout 10 xdotool mousemove --window "$win" 400 300 click 1
# Main menu rows: 176 + 34 + 32 i; the games menu's 190 + 34 + 32 i.
steer 400 242 1 || fail "the pointer never reached SINGLE PLAYER GAMES"
press_until '^status 12 ' || fail "SINGLE PLAYER GAMES did not open the games menu"
steer 400 224 0 || fail "the pointer never reached NINJA ONSLAUGHT"
press_until '^status 2 ' || fail "NINJA ONSLAUGHT did not start the game"
# Stage 1 built (fade phase 1) and faded in.
wait_line '^status 2 [0-9-]+ [0-9-]+ [0-9-]+ 1 0 ' 60 || fail "stage 1 never faded in"

for _ in 1 2 3; do
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  timeout 10 xdotool key alt+s
  for _ in $(seq 50); do [ -s "$shots/vlmr0000.tga" ] && break 2; sleep 0.1; done
done
shot="$shots/vlmr0000.tga"
[ -s "$shot" ] || fail "no screenshot"
[ -n "${KEEP_SHOT:-}" ] && mkdir -p "$(dirname "$KEEP_SHOT")"

PYTHONPATH="$(dirname "$0")/.." python3 - "$shot" "${KEEP_SHOT:-}" <<'PY' || fail "the screenshot does not show the level"
import sys
from collections import Counter
from tga_shot import Shot
shot = Shot(sys.argv[1])
px = shot.px
if sys.argv[2]:
    shot.save_png(sys.argv[2])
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
