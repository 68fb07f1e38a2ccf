#!/usr/bin/env bash
# The two editors in a real window under a private X server, reached as a player reaches them:
#   chared  "CREATE CHARACTER", "user defined 2" (a screenshot of the character menu and the name
#           under the preview), "EDIT CHARACTER", the "HEAD" slider dragged, "DONE", "SAVE
#           CHARACTERS", "YES": the roster file on disk holds the new head.
#   editor  with every secret unlocked, "WORLD EDITOR": a screenshot shows "Create mode" at the
#           top left; with Ctrl held another shows the palette panel down the left edge (the
#           device takes no Alt+S screenshot in the world editor: the program saves these on F12).
# The pointer is steered by the position the program reports (motion is scaled by the mouse
# sensitivity); each button stays down until the program has seen it. KEEP_SHOTS=folder keeps
# the screenshots for a person.
set -u
exe=$1
which=$2
. "$(dirname "$0")/../window_work.sh"

mkdir -p "$work/data/Graphics" "$work/user"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/data/Graphics/VLMR_FONT.ttf"

STATUS_HOVER=3 STATUS_X=4 STATUS_Y=5  # status words: 1 state, 2 step, 3 hovered, 4 x, 5 y, ...

shot_count() { find "$work/user/screenshots" -maxdepth 1 -name '*.tga' 2>/dev/null | wc -l; }
# shot NAME [KEY]: Alt+S (or KEY), then the newest screenshot copied to $work/NAME.tga.
shot() {
  local n
  n=$(shot_count)
  timeout 10 xdotool key "${2:-alt+s}"
  for _ in $(seq 100); do [ "$(shot_count)" -gt "$n" ] && break; sleep 0.1; done
  [ "$(shot_count)" -gt "$n" ] || return 1
  cp "$(ls -t "$work/user/screenshots/"*.tga | head -n 1)" "$work/$1.tga"
  [ -n "${KEEP_SHOTS:-}" ] && mkdir -p "$KEEP_SHOTS" && cp "$work/$1.tga" "$KEEP_SHOTS/"
  return 0
}
# pixels SCRIPT: runs a Python check over the kept screenshots (read as rows of (r, g, b), top first).
pixels() {
  python3 - "$work" "$1" <<'EOF'
import sys
work, check = sys.argv[1], sys.argv[2]
def read(name):
    b = open(f"{work}/{name}.tga", "rb").read()
    w, h, bpp = b[12] | b[13] << 8, b[14] | b[15] << 8, b[16] // 8
    top = b[17] & 0x20
    rows = []
    for y in range(h):
        o = 18 + y * w * bpp
        rows.append([(b[o + x * bpp + 2], b[o + x * bpp + 1], b[o + x * bpp]) for x in range(w)])
    return rows if top else rows[::-1]
exec(check)
EOF
}

extra=
[ "$which" = editor ] && extra=unlock
# A private server that lost its display number to another one started at the same moment is
# gone by the time the program connects: then a fresh server, and the program again.
for attempt in 1 2 3; do
  "$exe" "$work/data" "$work/user" $extra >"$log" 2>&1 &
  game_pid=$!
  wait_window '^Velmora editors$' 60 && break
  kill $game_pid 2>/dev/null
  wait $game_pid 2>/dev/null
  game_pid=
  grep -q "cannot start the video system" "$log" && [ $attempt -lt 3 ] || fail "the window never appeared"
  kill $xvfb_pid 2>/dev/null
  . "$(dirname "$0")/../start_xvfb.sh"
done
win=$(timeout 10 xdotool search --name '^Velmora editors$' | head -n 1)
wait_line '^ready$' 120 || fail "the main menu never answered"
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
# The first click into the window only captures the mouse.
timeout 10 xdotool mousemove --window "$win" 400 300 click 1
wait_line '^status ' 10 || fail "no status"

if [ "$which" = chared ]; then
  # Main menu rows: 400 - 224 + 34 + 32 i; the character menu's 192 + 32 i; the edit menu's
  # 110 + 32 i; the save question's 420 + 32 i.
  steer 400 306 3 || fail "the pointer never reached CREATE CHARACTER"
  press_until '^status 7 ' || fail "CREATE CHARACTER did not enter the editor"
  steer 600 224 1 || fail "the pointer never reached user defined 2"
  press_until '^status 7 0 [0-9]+ [-0-9]+ [-0-9]+ [01] 9 ' || fail "user defined 2 was not picked"
  steer 760 420 || fail "the pointer never left the menu"
  shot menu || fail "no screenshot of the character menu"
  steer 600 448 8 || fail "the pointer never reached EDIT CHARACTER"
  press_until '^status 7 1 ' || fail "EDIT CHARACTER did not open the edit menu"
  head=$(field 8)
  steer 430 206 3 || fail "the pointer never reached the HEAD slider"  # left of the bar: 0
  press_until "^status 7 1 3 [-0-9]+ [-0-9]+ 1 9 26 " ||
    fail "dragging HEAD did not change the head (it was $head)"
  head=$(field 8)
  steer 600 494 12 || fail "the pointer never reached DONE"
  press_until '^status 7 0 ' || fail "DONE did not close the edit menu"
  steer 600 480 9 || fail "the pointer never reached SAVE CHARACTERS"
  press_until '^status 7 2 ' || fail "SAVE CHARACTERS did not ask"
  steer 600 452 1 || fail "the pointer never reached YES"
  press_until '^status 7 0 [0-9]+ [-0-9]+ [-0-9]+ 0 ' || fail "YES did not save"
  roster="$work/user/data/User_Characters.dat"
  [ "$(stat -c %s "$roster" 2>/dev/null)" = 2952 ] || fail "no 2952-byte roster on disk"
  saved=$(od -An -t d4 -j 36 -N 4 "$roster" | tr -d ' ')
  [ "$saved" = "$head" ] || fail "the roster holds head slot $saved, the editor showed $head"
  # The menu's frame at (600, 350) (3 x 5 tiles: 256 x 384 with its rim) and the name under the
  # preview: white large letters with a darker copy 4 pixels right and down.
  pixels '
img = read("menu")
assert img[350][600] != img[350][770], "no panel at the menu centre"
white = [(x, y) for y in range(535, 580) for x in range(200, 420) if min(img[y][x]) > 230]
assert len(white) > 50, f"no name under the preview ({len(white)} white pixels)"
' || fail "the screenshot lacks the character menu or the name"
  echo "CREATE CHARACTER, user defined 2, a HEAD drag and YES saved head slot $saved"
else
  steer 400 338 4 || fail "the pointer never reached WORLD EDITOR"
  press_until '^status 5 ' || fail "WORLD EDITOR did not enter the editor"
  steer 500 300 || fail "the pointer never reached the scene"
  shot plain F12 || fail "no screenshot of the editor"
  timeout 10 xdotool keydown ctrl
  wait_line '^status 5 .* 100$' 20 "$(wc -l <"$log")" || { timeout 10 xdotool keyup ctrl; fail "the palette never slid out"; }
  shot palette F12 || { timeout 10 xdotool keyup ctrl; fail "no screenshot of the palette"; }
  timeout 10 xdotool keyup ctrl
  pixels '
plain, pal = read("plain"), read("palette")
white = [(x, y) for y in range(0, 22) for x in range(0, 110) if min(plain[y][x]) > 200]
assert len(white) > 20, f"no white mode name at the top left ({len(white)} pixels)"
# Between the cells (centres 18.75 + 37.5 k, 32 wide), above the message line at the bottom.
for y in (37, 262, 487):
    for x in (37, 112):
        bg, p = plain[y][x], pal[y][x]
        want = [b * 0.5 + 30 for b in bg]
        assert all(abs(p[i] - want[i]) <= 16 for i in range(3)), f"({x}, {y}): {p}, the scene {bg}"
    assert abs(pal[y][170][0] - plain[y][170][0]) <= 16, f"the panel reaches past 150 at y {y}"
' || fail "the screenshots lack the mode name or the palette"
  echo "WORLD EDITOR showed Create mode, and the palette while Ctrl was held"
fi
quit_game "$win" $game_pid || fail "the program did not end on Shift+Escape"
wait $game_pid
code=$?
[ $code -eq 0 ] || fail "exit code $code"
