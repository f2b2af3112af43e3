#!/usr/bin/env bash
# A user looks through photos in the viewer under a real X server, through the keyboard and
# the mouse only: Enter on a cell, flips both ways, zoom and a panning drag, a rating by key,
# Escape back to the focused cell with its stars. Pixel probes check each step (view.py).
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }
exec python3 "$(dirname "$0")/view.py" "$1"
