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
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
. "$(dirname "$0")/../quit_game.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
mkdir -p "$work/user/Graphics" "$work/user/data" "$work/shots"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/user/Graphics/VLMR_FONT.ttf"
# The secrets record: the mixer tracks found, then the unlock flags (the movie maker the eighth),
# then the furthest scene.
printf '\000\000\000\000\000\000\000\000\000\000\000\001\000\000\000\000' >"$work/user/data/Secrets.dat"

log="$work/game.log"
STATUS_HOVER=3 STATUS_X=4 STATUS_Y=5
. "$(dirname "$0")/../program_lines.sh"
. "$(dirname "$0")/../window_shot.sh"

start_program 'Velmora movies'
wait_line '^ready$' 120 || fail "the main menu never answered"
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
# The first click into the window only captures the mouse.
timeout 10 xdotool mousemove --window "$win" 400 300 click 1
wait_line '^status ' 10 || fail "no status"

# Menu rows: the main menu's 176 + 34 + 32 i, the multiplayer menu's 172 + 34 + 32 i, the
# dojo's first page 122 + 34 + 32 i, the movie maker's 108 + 34 + 32 i.
steer 400 274 2 || fail "the pointer never reached MULTI PLAYER GAMES"
press_until '^status 10 ' || fail "MULTI PLAYER GAMES did not open the multiplayer menu"
steer 400 206 0 || fail "the pointer never reached LOCAL MACHINE"
press_until '^status 4 ' || fail "LOCAL MACHINE did not open a local dojo"
# The first click seats this mouse in the dojo.
steer 700 520 || fail "the pointer never reached the floor"
press_until '^status 4 0 .* 1$' || fail "the dojo's first page never showed"
steer 400 188 1 || fail "the pointer never reached MOVIE MAKER"
press_until '^status 4 1 ' || fail "MOVIE MAKER did not open its page"
steer 400 302 5 || fail "the pointer never reached RECORD"
press_until '^status 2 1 [0-9]+ [0-9-]+ [0-9-]+ 1 ' || fail "RECORD did not start a recording"

# shoot NAME: a screenshot, moved to $work/shots/NAME.tga so that the next one is found afresh.
shoot() {
  shot=$(take_shot "$win" "$work/user/screenshots")
  [ -n "$shot" ] || fail "no screenshot"
  mv "$shot" "$work/shots/$1.tga"
  [ -n "${KEEP_SHOTS:-}" ] && mkdir -p "$KEEP_SHOTS" && cp "$work/shots/$1.tga" "$KEEP_SHOTS/"
  return 0
}

check() {
  python3 - "$work/shots/$1.tga" "$1" <<'PY'
import sys
b = open(sys.argv[1], "rb").read()
which = sys.argv[2]
w, h, bpp = b[12] | b[13] << 8, b[14] | b[15] << 8, b[16] // 8
top = b[17] & 0x20
def px(vx, vy):
    x, y = vx * w // 800, vy * h // 600
    yy = y if top else h - 1 - y
    o = 18 + (yy * w + x) * bpp
    return b[o + 2], b[o + 1], b[o]
from collections import Counter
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

wait_line '^status 2 1 [0-9]+ [0-9-]+ [0-9-]+ 1 ([3-9][0-9]|[1-9][0-9]{2,}) ' 60 || fail "the recording did not run"
shoot recording
check recording || fail "the recording's screenshot lacks the strip or RECORDING"

wait_line '^status 2 1 [0-9]+ [0-9-]+ [0-9-]+ 1 (1[5-9][0-9]|[2-9][0-9]{2}|[1-9][0-9]{3}) ' 60 ||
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
press_until '^status 2 1 [0-9]+ [0-9-]+ [0-9-]+ 2 ' || fail "PLAY did not start the playback"
wait_line '^held$' 60 || fail "the playback's first frames never came"
shoot playback
check playback || fail "the playback's screenshot lacks the movie's name"

quit_game "$win" $game_pid || fail "the program did not end on Shift+Escape"
wait $game_pid
code=$?
game_pid=
[ $code -eq 0 ] || fail "exit code $code"
echo "movie maker: the recording strip and the movie's name are on the screenshots"
