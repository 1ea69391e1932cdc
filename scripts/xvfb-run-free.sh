#!/usr/bin/env bash
# Runs one command on a virtual X display of its own: Xvfb picks a free display number itself,
# so runs on the same machine never collide; the server stops when the command ends.
#   scripts/xvfb-run-free.sh COMMAND [ARGS...]
set -euo pipefail
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fifo_dir/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
read -r -t 15 number <"$fifo_dir/display" || { echo "xvfb-run-free: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$number SDL_AUDIODRIVER=dummy "$@"
