# Sourced by the window tests that drive a program by the lines it prints: the caller sets `log`
# (the program's output file) and `game_pid` (the program) before it calls these.
#   fail MESSAGE               says MESSAGE and the end of the log, and ends the test
#   wait_line PATTERN SECONDS [FROM]
#                              0 once a line after line FROM (0 when not given) matches PATTERN;
#                              1 when SECONDS pass first or the program has ended
#   last_status, field N       the newest "status ..." line, and its Nth word after "status"
#   steer X Y [ITEM]           moves the pointer onto (X, Y) until it is within 3 pixels and, when
#                              ITEM is given, the program reports that item under it (a menu
#                              answers once it has slid in). The status words holding the hovered
#                              item, x and y are STATUS_HOVER, STATUS_X and STATUS_Y (2, 3 and 4
#                              unless the caller sets them). Motion is scaled by the mouse
#                              sensitivity, so each move is steered by the position reported.
#   press_until PATTERN        holds the left button until a line matches PATTERN, lets go, and
#                              waits for a line printed with the button up
#   hold_escape_until WIN PATTERN
#                              holds Escape in window WIN until a line matches PATTERN and lets
#                              go (the game reads the key once a step, so a tap can pass unseen;
#                              held 41 steps, it would act again); at most three times, 1 if never
#   take_shot WIN FOLDER       presses Alt+S in window WIN until a screenshot lands in FOLDER (at
#                              most three times) and prints its path; nothing when none came
fail() { echo "$1"; tail -n 30 "$log"; exit 1; }

wait_line() {
  local end=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$end" ]; do
    tail -n +"$((${3:-0} + 1))" "$log" | grep -Eq "$1" && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

last_status() { grep '^status ' "$log" | tail -n 1; }
field() { last_status | awk -v n="$1" '{print $(n + 1)}'; }

steer() {
  for _ in $(seq 120); do
    local x y h
    x=$(field "${STATUS_X:-3}"); y=$(field "${STATUS_Y:-4}"); h=$(field "${STATUS_HOVER:-2}")
    local dx=$((($1 - x) / 2)) dy=$((($2 - y) / 2))
    if [ ${dx#-} -le 1 ] && [ ${dy#-} -le 1 ] && { [ -z "${3:-}" ] || [ "$h" = "$3" ]; }; then return 0; fi
    [ $dx -eq 0 ] && dx=$(($1 > x ? 1 : ($1 < x ? -1 : 0)))
    [ $dy -eq 0 ] && dy=$(($2 > y ? 1 : ($2 < y ? -1 : 0)))
    local before
    before=$(last_status)
    timeout 10 xdotool mousemove_relative -- "$dx" "$dy"
    for _ in $(seq 30); do [ "$(last_status)" != "$before" ] && break; sleep 0.1; done
  done
  return 1
}

press_until() {
  local from
  from=$(wc -l <"$log")
  timeout 10 xdotool mousedown 1
  wait_line "$1" 20 "$from"
  local ok=$?
  timeout 10 xdotool mouseup 1
  wait_line '.' 5 "$(wc -l <"$log")"  # a step with the button up
  return $ok
}

hold_escape_until() {
  for _ in 1 2 3; do
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
    local from seen=
    from=$(wc -l <"$log")
    timeout 10 xdotool keydown Escape
    wait_line "$2" 10 "$from" && seen=1
    timeout 10 xdotool keyup Escape
    [ -n "$seen" ] && return 0
  done
  return 1
}

take_shot() {
  for _ in 1 2 3; do
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
    timeout 10 xdotool key alt+s
    for _ in $(seq 50); do ls "$2"/*.tga >/dev/null 2>&1 && break 2; sleep 0.1; done
  done
  ls "$2"/*.tga 2>/dev/null | head -n 1
}
