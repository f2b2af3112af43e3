#!/usr/bin/env bash
# A new user's first session under a real X server, driven through mouse and keyboard only:
# "Add..." and the folder dialog, the import, the wheel, the bar, a rubber band past the bottom
# edge, Ctrl and Shift clicks, the size slider. Pixel probes check each step (browse.py).
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }
exec python3 "$(dirname "$0")/browse.py" "$1"
