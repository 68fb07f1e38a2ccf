#!/usr/bin/env bash
# The movie maker in a real window under a private X server, with the data set and a Secrets
# file that unlocks it, reached as a player reaches it: "MULTI PLAYER GAMES", "LOCAL MACHINE",
# a click to join, the dojo's "MOVIE MAKER", then "RECORD". While recording, Alt+S writes a
# screenshot that must show the strip at the top (grey, with its dark groove) and "RECORDING"
# small and centred at y 36. After 150 frames F10 returns to the movie maker's page, where
# "PLAY" starts the playback; its screenshot must show the movie's name large and centred at
# y 250. The pointer is steered by the position the program reports; each button stays down
# until the program has seen it. KEEP_SHOTS=folder keeps both screenshots for a person.
set -u
exe=$1
data=$2
# The secrets record: the mixer tracks found, then the unlock flags (the movie maker the eighth),
# then the furthest scene.
SECRETS='\000\000\000\000\000\000\000\000\000\000\000\001\000\000\000\000'
TITLE='Velmora movies'
. "$(dirname "$0")/party_walk_join.sh"
mkdir -p "$work/shots"

# The dojo's first page has its rows from 156, the movie maker's from 142.
steer 400 188 1 || fail "the pointer never reached MOVIE MAKER"
press_until '^status 4 1 ' || fail "MOVIE MAKER did not open its page"
steer 400 302 5 || fail "the pointer never reached RECORD"
press_until '^status 2 1 [0-9]+ [-0-9]+ [-0-9]+ 1 1 ' || fail "RECORD did not start a recording"

# shoot NAME: a screenshot, moved to $work/shots/NAME.tga so that the next one is found afresh.
shoot() {
  keep_shot
  mv "$shot" "$work/shots/$1.tga"
  [ -n "${KEEP_SHOTS:-}" ] && mkdir -p "$KEEP_SHOTS" && cp "$work/shots/$1.tga" "$KEEP_SHOTS/"
  return 0
}

check() {
  python3 - "$(dirname "$0")/.." "$work/shots/$1.tga" "$1" <<'PY'
import sys
sys.path.insert(0, sys.argv.pop(1))
from collections import Counter
from tga_shot import Shot
px = Shot(sys.argv[1]).px
which = sys.argv[2]
# The scene behind the HUD is lit and may be anything: a text line is the pixels of its rows (y
# to y + 30) far from the band's commonest colour, between x 100 and 700, centred on x 400.
def line(y, least):
    band = [(x, vy, px(x, vy)) for vy in range(y, y + 30) for x in range(100, 700)]
    bg = Counter(p for _, _, p in band).most_common(1)[0][0]
    pts = [x for x, _, p in band if sum(abs(a - c) for a, c in zip(p, bg)) > 120]
    mean = sum(pts) / len(pts) if pts else 0
    print(f"rows {y}: {len(pts)} text pixels about x {mean:.0f}")
    return len(pts) >= least and abs(mean - 400) < 25
ok = True
if which == "recording":
    # The strip centred at y 10: grey rows above and below its dark groove, neither the scene
    # under the strip.
    rim = [px(x, 4) for x in range(100, 700, 50)]
    groove = [px(x, 10) for x in range(100, 700, 50)]
    scene = px(400, 80)
    print("strip", rim[0], "groove", groove[0], "scene", scene)
    ok &= all(sum(g) < 0.6 * sum(r) for g, r in zip(groove, rim))
    ok &= all(abs(sum(r) - sum(rim[0])) < 30 and abs(sum(r) - sum(scene)) > 60 for r in rim)
    ok &= line(36, 20)   # "RECORDING", small, centred on x 400 at y 36
else:
    ok &= line(250, 60)  # the movie's name, large, centred on x 400 at y 250
sys.exit(0 if ok else 1)
PY
}

wait_line '^status 2 1 [0-9]+ [-0-9]+ [-0-9]+ 1 1 ([3-9][0-9]|[1-9][0-9]{2,}) ' 60 || fail "the recording did not run"
shoot recording
check recording || fail "the recording's screenshot lacks the strip or RECORDING"

wait_line '^status 2 1 [0-9]+ [-0-9]+ [-0-9]+ 1 1 (1[5-9][0-9]|[2-9][0-9]{2}|[1-9][0-9]{3}) ' 60 ||
  fail "the recording never reached 150 frames"
# F10 is read as a key that went down since the step before: it stays down until the program
# has left the recording.
from=$(wc -l <"$log")
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
timeout 10 xdotool keydown F10
wait_line '^status 4 1 ' 20 "$from"
returned=$?
timeout 10 xdotool keyup F10
[ $returned -eq 0 ] || fail "F10 did not return to the movie maker's page"
steer 400 366 7 || fail "the pointer never reached PLAY"
press_until '^status 2 1 [0-9]+ [-0-9]+ [-0-9]+ 1 2 ' || fail "PLAY did not start the playback"
wait_line '^held$' 60 || fail "the playback's first frames never came"
shoot playback
check playback || fail "the playback's screenshot lacks the movie's name"

quit_game "$win" $game_pid || fail "the program did not end on Shift+Escape"
wait $game_pid
code=$?
game_pid=
[ $code -eq 0 ] || fail "exit code $code"
echo "movie maker: the recording strip and the movie's name are on the screenshots"
