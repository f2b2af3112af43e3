#!/usr/bin/env bash
# The program starts and shows its main window with the right title and client size.
source "$(dirname "$0")/lib.sh"
start_x
start_program
sleep 0.5
geometry=$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "718x576" ] || { echo "window geometry is $geometry, expected 718x576"; exit 1; }
import -window root "$WORK/shot.png"
pixel() { convert "$WORK/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
[ "$(pixel 359 288)" != "$(pixel 1279 1023)" ] || { echo "the window shows nothing"; exit 1; }
echo "1 passed, 0 failed"
