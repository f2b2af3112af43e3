#!/usr/bin/env bash
# A landscape JPEG whose Exif block says the camera was turned (orientation 6), named on the
# command line and clicked: the cell and the preview pane both show it upright, sky above grass.
source "$(dirname "$0")/lib.sh"
mkdir -p "$WORK/pics"
# Upright it is a portrait: blue above green. Stored turned a quarter anticlockwise, with a
# little-endian Exif block holding only the orientation tag, 6.
convert -size 120x200 xc:'#3070ff' -fill '#20a020' -draw 'rectangle 0,100 119,199' "$WORK/upright.png"
convert "$WORK/upright.png" -rotate -90 -quality 92 "$WORK/stored.jpg"
{ head -c 2 "$WORK/stored.jpg"
  printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
  tail -c +3 "$WORK/stored.jpg"; } > "$WORK/pics/turned.jpg"

start_x
start_program "$WORK/pics"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
xdotool mousemove $((X + 80)) $((Y + 41 + 100)) click 1
sleep 1
import -window root "$WORK/shot.png"
[ -z "${KEEP_SHOT:-}" ] || cp "$WORK/shot.png" "$KEEP_SHOT"

colour() {
  local p
  p=$(convert "$WORK/shot.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:)
  set -- $p
  if [ "$3" -gt 200 ] && [ "$2" -lt 160 ] && [ "$1" -lt 100 ]; then echo blue
  elif [ "$2" -gt 120 ] && [ "$1" -lt 90 ] && [ "$3" -lt 90 ]; then echo green
  else echo "other($1,$2,$3)"; fi
}
failed=0
expect() { # what x y
  local got; got=$(colour "$(($X + $2))" "$(($Y + $3))")
  [ "$got" = "$1" ] || { echo "FAIL: $4 at $2,$3 is $got, expected $1"; failed=1; }
}
# The first cell's thumbnail: upright it is taller than wide, blue in its upper part.
expect blue 83 80 "cell, upper part"
expect green 83 170 "cell, lower part"
# The pane right of the splitter, picture scaled to fit its height.
expect blue 528 165 "pane, upper quarter"
expect green 528 411 "pane, lower quarter"
[ $failed -eq 0 ] || exit 1
echo "1 passed, 0 failed"
