# Sourced by the window tests. press_in_dialog KEY: presses KEY in the video-options dialog until
# the dialog goes away (a key that lands before the dialog takes input is lost, so it is pressed
# again, at most five times). Fails with status 1 when the dialog never goes.
press_in_dialog() {
  local dialog
  for _ in 1 2 3 4 5; do
    dialog=$(timeout 10 xdotool search --name '^Velmora video options$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ] || return 0
    timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    timeout 10 xdotool key "$1"
    for _ in $(seq 20); do
      timeout 10 xdotool search --name '^Velmora video options$' >/dev/null 2>&1 || return 0
      sleep 0.1
    done
  done
  return 1
}
