#!/usr/bin/env bash
# A user works on the cells under a real X server, through mouse and keyboard only: check box
# across a selection, "Rating" and stars, rename with Enter and Escape, a Shift+Ctrl drag, the
# preview of the moved cell, the splitter, F8 and Escape. Pixel probes check each step (edit.py).
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }
exec python3 "$(dirname "$0")/edit.py" "$1"
