#!/usr/bin/env bash
# A whole session under strace with a fresh home folder: start with a folder named on the
# command line (imported at once), click a picture (preview), F8 and Escape (the statistics
# dialog), a sort, a filter, a removal and a copy to the clipboard (read back with xclip),
# quit through the window's close request. Nothing may be opened for writing, created, renamed or removed outside /tmp and
# /dev, nor anywhere under the home folder; the font library's own cache does not count.
source "$(dirname "$0")/lib.sh"
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace here"; exit 77
fi
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }

export HOME="$WORK/home"
mkdir -p "$HOME" "$WORK/pics/sub"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
for i in 1 2 3; do
  convert -size 320x240 "gradient:#3070c0-#f0d080" -quality 85 "$WORK/pics/photo$i.jpg"
done
convert -size 240x320 plasma:fractal -seed 7 -quality 85 "$WORK/pics/sub/tall.jpg"

start_x
LOG="$WORK/trace.log"
PROGRAM_REAL=$PROGRAM
PROGRAM=strace
start_program -f -qq -s 4096 -o "$LOG" \
  -e trace=open,openat,openat2,creat,rename,renameat,renameat2,mkdir,mkdirat,unlink,unlinkat,link,linkat,symlink,symlinkat,truncate \
  "$PROGRAM_REAL" "$WORK/pics"
# The import runs once the window is up; then the first cell is clicked for its preview.
sleep 3
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
xdotool mousemove $((X + 80)) $((Y + 41 + 100)) click 1
sleep 1
# F8 in the view opens the statistics dialog and Escape closes it. The traced program is slow,
# so each press gets ten seconds to show the dialog before it is pressed again.
find_dialog() { xdotool search --name "^Statistic$" 2>/dev/null | head -1 || true; }
dialog=
for _ in 1 2 3; do
  xdotool key F8
  for _ in $(seq 100); do
    dialog=$(find_dialog)
    [ -n "$dialog" ] && break 2
    sleep 0.1
  done
done
[ -n "$dialog" ] || { echo "FAIL: F8 opened no statistics dialog"; exit 1; }
# A press that was still on its way opens the dialog once more: close until none is left.
for _ in $(seq 30); do
  [ -n "$(find_dialog)" ] && xdotool key Escape
  sleep 0.2
  [ -z "$(find_dialog)" ] && { sleep 0.5; [ -z "$(find_dialog)" ] && break; }
done
# Culling writes nothing either: F6 sorts by name from Z to A (the third entry), F7 shows only
# the unticked (all four), a click and Delete take out the first cell (tall.jpg), Ctrl+A and
# Ctrl+C copy the three left.
sleep 1
xdotool key F6; sleep 2; xdotool key Down Down Return; sleep 2
xdotool key F7; sleep 2; xdotool key Down Down Return; sleep 2
xdotool mousemove $((X + 80)) $((Y + 41 + 100)) click 1; sleep 2
xdotool key Delete; sleep 2
xdotool key ctrl+a; sleep 1; xdotool key ctrl+c; sleep 2
if command -v xclip >/dev/null; then
  copied=$(timeout 20 xclip -selection clipboard -o -t text/plain 2>/dev/null || true)
  want=$(printf '%s\n%s\n%s' "$WORK/pics/photo3.jpg" "$WORK/pics/photo2.jpg" "$WORK/pics/photo1.jpg")
  [ "$copied" = "$want" ] || { echo "FAIL: the clipboard holds '$copied', expected '$want'"; exit 1; }
fi
import -window root "$WORK/shot.png"
[ -z "${KEEP_SHOT:-}" ] || cp "$WORK/shot.png" "$KEEP_SHOT"
python3 "$(dirname "$0")/close_window.py" "$WINDOW"
for _ in $(seq 100); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$PROGRAM_PID" 2>/dev/null; then
  echo "FAIL: the program did not quit on the close request"; exit 1
fi
wait "$PROGRAM_PID"; status=$?
PROGRAM_PID=
[ $status -eq 0 ] || { echo "FAIL: the program ended with $status"; cat "$WORK/program.log"; exit 1; }

[ -z "${KEEP_TRACE:-}" ] || cp "$LOG" "$KEEP_TRACE"
# The trace saw the pictures being read, so it watched the right process.
grep -q "photo1.jpg" "$LOG" || { echo "FAIL: the trace shows no picture being read"; exit 1; }
writes=$(grep -E '(open|openat|openat2)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|(creat|rename|renameat|renameat2|mkdir|mkdirat|unlink|unlinkat|link|linkat|symlink|symlinkat|truncate)\(' "$LOG" \
  | grep -v -- '= -1 ' | grep -v 'fontconfig' || true)
outside=$(grep -vE '"(/tmp|/dev)(/|")' <<<"$writes" || true)
home=$(grep -F -- "$HOME" <<<"$writes" || true)
if [ -n "$outside$home" ]; then
  echo "FAIL: written outside /tmp and /dev or under the home folder:"
  printf '%s\n%s\n' "$outside" "$home" | grep -v '^$'
  exit 1
fi
left=$(find "$HOME" -mindepth 1 -not -path "$HOME/.cache" -not -path "$HOME/.cache/fontconfig*" | head)
[ -z "$left" ] || { echo "FAIL: left under the home folder:"; echo "$left"; exit 1; }
echo "1 passed, 0 failed"
