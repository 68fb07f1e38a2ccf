# Sourced by the window tests: starts a private X server for "$work" (a folder of the caller's),
# sets xvfb_pid and DISPLAY. Servers started side by side can race for one display number: the
# loser exits, so it tries again.
for _ in 1 2 3 4 5; do
  : >"$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; kill -0 $xvfb_pid 2>/dev/null || break; sleep 0.1; done
  sleep 0.2
  [ -s "$work/display" ] && kill -0 $xvfb_pid 2>/dev/null && break
  kill $xvfb_pid 2>/dev/null
done
[ -s "$work/display" ] || { echo "no X server"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
