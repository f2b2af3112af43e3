#!/usr/bin/env bash
# The installed program opened on one picture by its file:// URI, as a file manager opens it:
# the picture's folder in the grid, its cell selected, the picture shown (installed.py).
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }
[ -f "$(dirname "$1")/cmake_install.cmake" ] || { echo "SKIP: $1 is not in a build folder"; exit 77; }
exec python3 "$(dirname "$0")/installed.py" "$1"
