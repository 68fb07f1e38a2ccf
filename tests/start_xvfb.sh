# Sourced by the window tests: starts a private X server for "$work" (a folder of the caller's),
# sets xvfb_pid and DISPLAY. Servers started side by side can race for one display number: the
# loser exits, so it tries again; so does a server that never answers a client.
for _ in 1 2 3 4 5; do
  : >"$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; kill -0 $xvfb_pid 2>/dev/null || break; sleep 0.1; done
  # The server is ready once a client gets an answer from it, not when it has named its display.
  xvfb_ready=
  if [ -s "$work/display" ]; then
    for _ in $(seq 100); do
      kill -0 $xvfb_pid 2>/dev/null || break
      DISPLAY=":$(cat "$work/display")" timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1 && { xvfb_ready=1; break; }
      sleep 0.1
    done
  fi
  [ -n "$xvfb_ready" ] && break
  kill $xvfb_pid 2>/dev/null
  : >"$work/display"
done
[ -n "$xvfb_ready" ] || { echo "no X server"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# wait_window NAME SECONDS: returns 0 once a window whose name matches NAME exists, 1 when SECONDS
# pass first. A window that closes while xdotool walks the tree (the dialog, just after Return)
# makes a search fail at once, so a failed search is tried again rather than taken as an answer.
wait_window() {
  local end=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$end" ]; do
    timeout 10 xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
