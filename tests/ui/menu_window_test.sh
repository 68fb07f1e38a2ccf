#!/usr/bin/env bash
# The menu program under a private X server, with a free face as the game font. KEEP_SHOT=path
# keeps the screenshot for a person to look at.
set -u
exe=$1
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/../start_xvfb.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

mkdir -p "$work/data/Graphics" "$work/user/screenshots"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/data/Graphics/VLMR_FONT.ttf"
timeout 60 "$exe" "$work/data" "$work/user" || { echo "the menu program failed"; exit 1; }
shot="$work/user/screenshots/menu0000.tga"
[ -s "$shot" ] || { echo "no screenshot"; exit 1; }
[ "$(stat -c %s "$shot")" -eq $((18 + 800 * 600 * 3)) ] || { echo "screenshot of the wrong size"; exit 1; }
[ -n "${KEEP_SHOT:-}" ] && cp "$shot" "$KEEP_SHOT"
exit 0
