#!/usr/bin/env bash
# A copy of the program with no data folder beside it must stop with the mount caption and
# exit code 1. No display is given, so the message box cannot wait for a click.
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/velmora"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS=detect_leaks=0 timeout 30 "$work/velmora" >"$work/out.log" 2>&1
code=$?
if [ $code -ne 1 ]; then echo "exit code $code, expected 1"; cat "$work/out.log"; exit 1; fi
grep -q "Error mounting Steam filesystem" "$work/out.log" || { echo "no mount caption"; cat "$work/out.log"; exit 1; }
echo "ended with code 1 and the mount caption"
