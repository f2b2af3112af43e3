#!/usr/bin/env bash
# Under a window manager: the window opens wholly on the screen with its title bar, an import of
# 5,000 pictures stops on Escape, and the close box ends a second import and the program
# (stop_import.py).
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }
for tool in openbox xprop xwininfo taskset; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing; scripts/deps.sh installs it"; exit 1; }
done
exec python3 "$(dirname "$0")/stop_import.py" "$1"
