#!/usr/bin/env bash
# F8 in the thumbnail view opens the statistics dialog over the main window; Escape and Enter
# close it, and F8 with an empty catalogue opens nothing.
source "$(dirname "$0")/lib.sh"
mkdir -p "$WORK/photos/sub"
convert -size 320x240 xc:'#3366cc' "$WORK/photos/blue.jpg"
convert -size 200x300 xc:'#cc6633' "$WORK/photos/sub/orange.jpg"
start_x

find_dialog() {
  for _ in $(seq "${1:-50}"); do
    DIALOG=$(xdotool search --name "^Statistic$" 2>/dev/null | head -1 || true)
    [ -n "$DIALOG" ] && return 0
    sleep 0.1
  done
  return 1
}
dialog_gone() {
  for _ in $(seq 50); do
    xdotool search --name "^Statistic$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
press_in_view() {
  xdotool mousemove --window "$WINDOW" 150 300 click 1
  sleep 0.3
  xdotool key "$1"
}

passed=0
failed=0
check() { if "$@"; then passed=$((passed + 1)); else echo "failed: $*"; failed=$((failed + 1)); fi; }

# Empty catalogue: nothing opens.
start_program
sleep 1
press_in_view F8
no_dialog() { ! find_dialog 10; }
check no_dialog
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null || true

start_program "$WORK/photos"
sleep 2
# The import runs once the window is up, with the window disabled: on a busy machine the first
# presses may come before it ends, so F8 is pressed again until the dialog shows.
opens_on_f8() {
  for _ in 1 2 3 4 5 6; do
    press_in_view F8
    find_dialog 20 && return 0
  done
  return 1
}
for key in Escape Return; do
  check opens_on_f8
  [ -n "${DIALOG:-}" ] || continue
  sleep 0.5
  geometry=$(xdotool getwindowgeometry "$DIALOG" | sed -n 's/.*Geometry: //p')
  check [ "$geometry" = "313x348" ]
  import -window root "$WORK/dialog-$key.png"
  xdotool key "$key"
  check dialog_gone
  DIALOG=
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
