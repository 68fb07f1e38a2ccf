#!/usr/bin/env bash
# Runs a window test program in a real window of a private X server: PROGRAM [ARGUMENTS...].
set -u
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/../../start_xvfb.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
"$@"
