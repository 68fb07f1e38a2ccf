# Sourced by the party walk window tests: the way from the main menu to a seat in a local dojo,
# walked in the program's window under a private X server with the data set, by real pointer
# motion and clicks: "MULTI PLAYER GAMES", "LOCAL MACHINE", a click on the floor to join. The
# caller sets exe and data, SECRETS (the secrets record as printf escapes) to unlock games and
# TITLE when its program's window is not named "Velmora party"; the program's status line starts
# with the state, the dojo page, the hovered item, the pointer and the dojo's players. This sets
# work, log, game_pid and win, and leaves the pointer on the dojo's floor with the one
# seat joined and the first page showing. The pointer is steered by the position the program
# reports (motion is scaled by the mouse sensitivity); each button stays down until the program
# has seen it.
. "$(dirname "${BASH_SOURCE[0]}")/../window_work.sh"
STATUS_HOVER=3 STATUS_X=4 STATUS_Y=5  # status words: 1 state, 2 page, 3 hovered, 4 x, 5 y, ...

if [ -n "${SECRETS:-}" ]; then
  mkdir -p "$work/user/data"
  printf "$SECRETS" >"$work/user/data/Secrets.dat"
fi

start_program "${TITLE:-Velmora party}"
wait_line '^ready$' 120 || fail "the main menu never answered"
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
# The first click into the window only captures the mouse.
timeout 10 xdotool mousemove --window "$win" 400 300 click 1
wait_line '^status ' 10 || fail "no status"

# Rows: the main menu's 210 + 32 i, the multiplayer menu's 206 + 32 i; a dojo page of height h
# has its rows at 250 - 32 h + 2 + 32 i (the first page, of height 3, from 156).
steer 400 274 2 || fail "the pointer never reached MULTI PLAYER GAMES"
press_until '^status 10 ' || fail "MULTI PLAYER GAMES did not open the multiplayer menu"
steer 400 206 0 || fail "the pointer never reached LOCAL MACHINE"
press_until '^status 4 0 ' || fail "LOCAL MACHINE did not enter the dojo"
steer 400 520 || fail "the pointer never reached the floor"
press_until '^status 4 0 [0-9]+ [-0-9]+ [-0-9]+ 1 ' || fail "the click did not join"
