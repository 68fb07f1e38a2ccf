#!/usr/bin/env bash
# Dojo athletics reached through the real menus in a window under a private X server, with the
# data set and a Secrets file that unlocks athletics, by real pointer motion and clicks: "MULTI
# PLAYER GAMES", "LOCAL MACHINE", a click to join (one seat: the server has one pointer to
# drive), "SHAOLIN ATHLETICS", "BEGIN GAMES". Once the sprint shows, with the fade clear, Alt+S writes a
# screenshot, read back: the seat's column at x 800 / 2 + 2, its time "0.00s" from y 24 and its
# points "0" from y 44, both in its team's red, and nothing red beside them in those rows; its
# portrait centred at (384, 40). KEEP_SHOT=path keeps the screenshot for a person to look at.
set -u
exe=$1
data=$2
# The secrets record: the mixer tracks found, then the unlock flags (athletics the sixth).
SECRETS='\000\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000'
. "$(dirname "$0")/party_walk_join.sh"

# The first page's fifth row; the athletics page, of height 2, has its rows from 188.
steer 400 284 4 || fail "the pointer never reached SHAOLIN ATHLETICS"
press_until '^status 4 8 ' || fail "SHAOLIN ATHLETICS did not open its page: $(last_status)"
steer 400 252 2 || fail "the pointer never reached BEGIN GAMES"
press_until '^status 2 ' || fail "BEGIN GAMES did not start the games: $(last_status)"
# State 2 with athletics (party game 3) in its sprint (event 0), the seat's introduction over
# and the fade clear.
wait_line '^status 2 ([-0-9]+ ){6}0 [-0-9]+ 3 0 [-0-9]+ 0$' 60 || fail "the sprint never showed: $(last_status)"
keep_shot

python3 - "$(dirname "$0")/.." "$shot" <<'PY' || fail "the screenshot lacks the seat's column"
import sys
sys.path.insert(0, sys.argv.pop(1))
from tga_shot import Shot
img = Shot(sys.argv[1]).px
# The one seat sits in team 1, whose colour is red (the film grain shifts a channel a little);
# the stadium behind is dark brown and the record line above is blue-grey.
def red(x, y):
    r, g, b = img(x, y)
    return r > 200 and g < 130 and b < 110
def spots(x0, x1, y0, y1):
    return [(x, y) for y in range(y0, y1) for x in range(x0, x1) if red(x, y)]
# The column of the one seat: c = 800 / 2 + 2, its lettering from x c - 2.
time, points = spots(380, 520, 18, 43), spots(380, 520, 43, 68)
for name, got, width in (("time", time, (40, 80)), ("points", points, (4, 16))):
    xs, ys = [x for x, _ in got], [y for _, y in got]
    assert len(got) > 30, f"no {name} in red ({len(got)} pixels)"
    print(name, min(xs), max(xs), min(ys), max(ys))
    assert 398 <= min(xs) <= 404, f"the {name} starts at x {min(xs)}"
    assert width[0] <= max(xs) - min(xs) <= width[1], f"the {name} is {max(xs) - min(xs)} wide"
# "0.00s" from y 24, "0" from y 44: each its own row.
assert 23 <= min(y for _, y in time) <= 30 and max(y for _, y in time) <= 42, "the time is not in its row"
assert 43 <= min(y for _, y in points) <= 50, "the points are not in their row"
# The seat's portrait centred at (c - 18, 40): a light face over the dark stadium, brighter than
# the same square beside it.
def mean(cx, cy):
    v = [sum(img(x, y)) for y in range(cy - 16, cy + 16) for x in range(cx - 16, cx + 16)]
    return sum(v) / len(v)
face, beside = mean(384, 40), mean(300, 40)
print("portrait", face, "beside", beside)
assert face > 1.8 * beside + 60, f"no portrait at (384, 40): {face} there, {beside} beside it"
# Nothing red elsewhere in those rows: one seat, one column.
assert not spots(0, 360, 18, 68) and not spots(520, 800, 18, 68), "red lettering outside the column"
PY
quit_game "$win" $game_pid || fail "the program did not end on Shift+Escape"
wait $game_pid
game_pid=
echo "MULTI PLAYER GAMES, LOCAL MACHINE, a join, SHAOLIN ATHLETICS, BEGIN GAMES: the seat's column shows"
