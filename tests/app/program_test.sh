#!/usr/bin/env bash
# Starts the real program on a private X server, accepts the video-options dialog with Return,
# waits for the game window, holds Shift+Escape and expects a clean exit with code 0, the user
# folders made and the 48-byte video options saved.
set -u
exe=$1
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
. "$(dirname "$0")/../press_in_dialog.sh"
. "$(dirname "$0")/../quit_game.sh"
export XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/../game_font.sh"
put_game_font "$XDG_DATA_HOME"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

"$exe" >"$work/game.log" 2>&1 &
game_pid=$!
if ! wait_window '^Velmora video options$' 120; then
  echo "the video options never appeared"; cat "$work/game.log"; exit 1
fi
if timeout 10 xdotool search --name '^Velmora$' >/dev/null 2>&1; then
  echo "the game window opened before the video options were accepted"; exit 1
fi
sleep 0.3
press_in_dialog Return || { echo "the dialog did not take Return"; cat "$work/game.log"; exit 1; }
if ! wait_window '^Velmora$' 120; then
  echo "the window never appeared"; cat "$work/game.log"; exit 1
fi
sleep 0.5
win=$(timeout 10 xdotool search --name '^Velmora$' | head -n 1)
quit_game "$win" $game_pid
if kill -0 $game_pid 2>/dev/null; then
  echo "the program did not end on Shift+Escape"; cat "$work/game.log"; exit 1
fi
wait $game_pid
code=$?
if [ $code -ne 0 ]; then echo "exit code $code"; cat "$work/game.log"; exit 1; fi
for d in data mod_skins tcache movies movies/movie_sound screenshots; do
  [ -d "$work/xdg/velmora/$d" ] || { echo "missing user folder $d"; exit 1; }
done
size=$(stat -c %s "$work/xdg/velmora/data/videooptions.dat" 2>/dev/null || echo 0)
[ "$size" -eq 48 ] || { echo "video options saved as $size bytes"; exit 1; }
echo "program ended with code 0"
