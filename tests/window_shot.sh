# Sourced by the window tests of a program that takes the data folder and a user folder and
# reports lines on standard output. The caller sets exe, data and work (a folder of its own),
# sources start_xvfb.sh and program_lines.sh with log="$work/game.log", then:
#   start_program TITLE   starts "$exe" "$data" "$work/user" writing to $log, waits for its
#                         window named TITLE and sets game_pid and win
#   take_shot             Alt+S (tried three times) until a screenshot exists; sets shot to it
#                         and copies it to $KEEP_SHOT when that is set, for a person to look at
start_program() {
  mkdir -p "$work/user"
  "$exe" "$data" "$work/user" >"$log" 2>&1 &
  game_pid=$!
  wait_window "^$1\$" 60 || fail "the window never appeared"
  win=$(timeout 10 xdotool search --name "^$1\$" | head -n 1)
}

take_shot() {
  local shots="$work/user/screenshots"
  for _ in 1 2 3; do
    timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
    timeout 10 xdotool key alt+s
    for _ in $(seq 50); do ls "$shots"/*.tga >/dev/null 2>&1 && break 2; sleep 0.1; done
  done
  shot=$(ls "$shots"/*.tga 2>/dev/null | head -n 1)
  [ -n "$shot" ] || fail "no screenshot"
  if [ -n "${KEEP_SHOT:-}" ]; then mkdir -p "$(dirname "$KEEP_SHOT")" && cp "$shot" "$KEEP_SHOT"; fi
}
