#!/usr/bin/env bash
# Every scene of the scene select opened in the whole program under a private X server, as a
# player with every scene reached opens them, in one run: the video options dialog, Space through
# the loading sequence, "TRAINING/STORY" by real pointer motion and a click, then for each entry
# a click on it (BASIC TRAINING's intro clicked away too), a click on the scene's title card once
# it may go, Alt+S, and Escape's pause menu with its last item back to the scene select. Each
# screenshot is read back: a drawn scene (not black, not one flat colour) with the player's
# health bar where the status bars stand (none in scene 1, whose HUD hides the bars). Steered
# by the program's status lines (VELMORA_STATUS); KEEP_SHOTS=folder keeps each screenshot there
# as story_scene_N.png.
set -u
exe=$1
. "$(dirname "$0")/../program_menu.sh"
# The secrets record: no mixer tracks, no unlock flags, and the furthest scene 11 (all reached).
printf '\000\000\000\000\000\000\000\000\000\000\000\000\013\000\000\000' >"$XDG_DATA_HOME/velmora/data/Secrets.dat"
[ -n "${KEEP_SHOTS:-}" ] && mkdir -p "$KEEP_SHOTS"
start_at_main_menu

# The first click into the window only captures the mouse.
timeout 10 xdotool mousemove --window "$win" 400 300 click 1
# Main menu rows: 176 + 34 + 32 i.
steer 400 210 0 || fail "the pointer never reached TRAINING/STORY"
press_until '^status 19 ' || fail "TRAINING/STORY did not open the scene select"

# Status words after "status": 1 state, 2 item, 3-4 pointer, 5 fade phase, 6 fade alpha,
# 7 story state, 8 title card (2: a click takes it away, 3: sliding away), 9 paused.
W='[-0-9]+'
# The scene select's entries and the story state each opens; its rows are 170 + 32 i.
entry_states=(0 9 11 15 17 19 21 23 27 29 31)
for i in "${!entry_states[@]}"; do
  s=${entry_states[$i]}
  [ "$s" = 0 ] && s=2  # BASIC TRAINING: its intro, clicked away, leads to scene 1
  steer 400 $((170 + 32 * i)) "$i" || fail "the pointer never reached scene entry $i: $(last_status)"
  # The chosen entry fades the menu to white, then the story runs.
  press_until "^status 19 $i $W $W $W [1-9]" || fail "a click on scene entry $i did not choose it"
  wait_line '^status 2 ' 30 || fail "scene entry $i never started the story"
  if [ "$s" = 2 ]; then
    wait_line "^status 2 $W $W $W $W $W 1 " 30 || fail "BASIC TRAINING did not open its intro: $(last_status)"
    press_until "^status 2 $W $W $W $W $W 2 " || fail "a click did not end the intro: $(last_status)"
  fi
  wait_line "^status 2 $W $W $W $W $W $s 2 0$" 120 || fail "scene $s's card never became ready to go: $(last_status)"
  press_until "^status 2 $W $W $W $W $W $s 3 0$" || fail "a click did not take scene $s's card away: $(last_status)"
  # The card has slid away and the white of the scene select has faded out.
  from=$(grep -n "^status 2 $W $W $W $W $W $s 3 0$" "$log" -E | tail -n 1 | cut -d: -f1)
  wait_line "^status 2 $W $W $W $W 0 $s 0 0$" 30 "$from" || fail "scene $s's card or fade never went: $(last_status)"

  rm -f "$shots"/*.tga
  shot=$(take_shot "$win" "$shots")
  [ -n "$shot" ] || fail "no screenshot of scene $s"
  # Scene 1 teaches moving before anything can hurt: its HUD shows no bars.
  bar=1
  [ "$s" = 2 ] && bar=0
  PYTHONPATH="$(dirname "$0")/.." python3 - "$shot" "${KEEP_SHOTS:+$KEEP_SHOTS/story_scene_$s.png}" "$bar" <<'PY' || fail "scene $s's screenshot does not show a drawn scene with its health bar as it should"
import sys
from collections import Counter
from tga_shot import Shot
shot = Shot(sys.argv[1])
px = shot.px
if sys.argv[2]:
    shot.save_png(sys.argv[2])
screen = [px(x, y) for y in range(0, 600, 4) for x in range(0, 800, 4)]
bright = sum(sum(p) for p in screen) / len(screen) / 3
colours = Counter(tuple(c // 16 for c in p) for p in screen)
share = colours.most_common(1)[0][1] / len(screen)
print("mean brightness", round(bright), "-", len(colours), "colours, the commonest on", round(100 * share), "percent")
ok = bright > 20 and len(colours) >= 30 and share < 0.6
# The player's health bar: a line in the player's violet-blue across the rows at y 103, centred
# on the first of the status columns (one per humanoid, n of them: 800 / (n + 1) - 12).
bar_x = sorted({x for y in range(100, 108) for x in range(800)
                if (lambda p: p[2] >= 200 and p[2] - p[0] >= 80 and p[2] - p[1] >= 120)(px(x, y))})
runs = []
for x in bar_x:
    if runs and x - runs[-1][1] <= 2:
        runs[-1][1] = x
    else:
        runs.append([x, x])
columns = [800 // (n + 1) - 12 for n in range(1, 9)]
if sys.argv[3] == "1":
    first = runs[0] if runs else None
    print("health bar:", "none" if not first else "x %d to %d" % tuple(first), "- columns at", columns)
    ok &= bool(first) and first[1] - first[0] >= 2 and any(abs((first[0] + first[1]) / 2 - t) <= 4 for t in columns)
else:
    print("health bar:", "none" if not runs else "at x %d to %d, where none belongs" % tuple(runs[0]))
    ok &= not runs
sys.exit(0 if ok else 1)
PY

  hold_escape_until "$win" "^status 2 $W $W $W $W $W $s $W 1$" || fail "Escape did not pause scene $s"
  # The pause menu's rows: 174 + 32 i; its last item (7) leads back to the scene select.
  steer 400 398 7 || fail "the pointer never reached scene $s's way back: $(last_status)"
  press_until '^status 19 ' || fail "the pause menu's last item did not lead scene $s back to the scene select"
done
quit_game_cleanly "$win"
echo "every scene of the scene select opened, showed itself and led back"
