#!/usr/bin/env bash
# A user culls photos under a real X server, through mouse and keyboard only: F6 sorts by size,
# three check boxes tick three pictures, F7 shows only the ticked, Ctrl+A and Ctrl+C copy them
# (the clipboard is read back with xclip), Ctrl+Z brings the others back; then a run with
# --print ticked writes exactly the ticked files on standard output (cull.py).
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }
command -v xclip >/dev/null || { echo "SKIP: xclip is missing"; exit 77; }
exec python3 "$(dirname "$0")/cull.py" "$1"
