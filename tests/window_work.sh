# Sourced first by the window tests. It makes the test's work folder, removed at exit together
# with the program (game_pid, once started) and the private X server it starts (start_xvfb.sh);
# sets SDL's dummy audio and X11 video, and leak checks off under the address sanitizer unless
# ASAN_OPTIONS says otherwise (the X and GL libraries keep allocations to the end); sets
# log="$work/game.log" and brings in the line, quit and screenshot helpers (program_lines.sh,
# quit_game.sh, window_shot.sh).
work=$(mktemp -d)
game_pid=
trap 'kill $xvfb_pid 2>/dev/null; [ -n "$game_pid" ] && kill $game_pid 2>/dev/null; rm -rf "$work"' EXIT
tests_dir=$(dirname "${BASH_SOURCE[0]}")
. "$tests_dir/start_xvfb.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
log="$work/game.log"
. "$tests_dir/program_lines.sh"
. "$tests_dir/quit_game.sh"
. "$tests_dir/window_shot.sh"
