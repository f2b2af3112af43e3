#!/usr/bin/env bash
# A whole session under strace with a fresh home folder: start with a folder named on the
# command line (imported at once), click a picture (preview), F8 and Escape (the statistics
# dialog), a sort, a filter, a removal and a copy to the clipboard (read back with xclip),
# quit through the window's close request. Nothing may be opened for writing, created, renamed or removed outside /tmp and
# /dev, nor anywhere under the home folder; the font library's own cache does not count.
# The session runs twice: in the environment as it comes, then with no session bus at all on a
# system whose bus launcher (dbus-x11) would start one on the first request; no process that
# the program started may be left once it has ended.
source "$(dirname "$0")/lib.sh"
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace here"; exit 77
fi
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }

mkdir -p "$WORK/pics/sub"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
for i in 1 2 3; do
  convert -size 320x240 "gradient:#3070c0-#f0d080" -quality 85 "$WORK/pics/photo$i.jpg"
done
convert -size 240x320 plasma:fractal -seed 7 -quality 85 "$WORK/pics/sub/tall.jpg"

start_x

# The processes that carry this test's private display, other than the scan itself: once the
# program has ended, none may be left (a bus daemon launched for it would be one).
left_on_display() {
  python3 - "$DISPLAY" <<'PY'
import os, sys
mark = b"DISPLAY=" + sys.argv[1].encode() + b"\0"
for pid in filter(str.isdigit, os.listdir("/proc")):
    if int(pid) in (os.getpid(), os.getppid()):
        continue
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            env = f.read() + b"\0"
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            cmd = f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        continue
    if (b"\0" + mark) in (b"\0" + env):
        print(pid, cmd)
PY
}

# One whole session with a fresh home folder; $1 names it in the messages.
session() {
  local name=$1
  export HOME="$WORK/home-$name"
  mkdir -p "$HOME"
  LOG="$WORK/trace-$name.log"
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
  [ -n "$dialog" ] || { echo "FAIL ($name): F8 opened no statistics dialog"; exit 1; }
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
    [ "$copied" = "$want" ] || { echo "FAIL ($name): the clipboard holds '$copied', expected '$want'"; exit 1; }
  fi
  import -window root "$WORK/shot-$name.png"
  [ -z "${KEEP_SHOT:-}" ] || cp "$WORK/shot-$name.png" "$KEEP_SHOT-$name.png"
  python3 "$(dirname "$0")/close_window.py" "$WINDOW"
  for _ in $(seq 100); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$PROGRAM_PID" 2>/dev/null; then
    echo "FAIL ($name): the program or a process it started did not end after the close request"
    left=$(left_on_display); echo "$left"; kill $(cut -d' ' -f1 <<<"$left") 2>/dev/null; exit 1
  fi
  wait "$PROGRAM_PID"; status=$?
  PROGRAM_PID=
  [ $status -eq 0 ] || { echo "FAIL ($name): the program ended with $status"; cat "$WORK/program.log"; exit 1; }

  [ -z "${KEEP_TRACE:-}" ] || cp "$LOG" "$KEEP_TRACE-$name.log"
  # The trace saw the pictures being read, so it watched the right process.
  grep -q "photo1.jpg" "$LOG" || { echo "FAIL ($name): the trace shows no picture being read"; exit 1; }
  writes=$(grep -E '(open|openat|openat2)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|(creat|rename|renameat|renameat2|mkdir|mkdirat|unlink|unlinkat|link|linkat|symlink|symlinkat|truncate)\(' "$LOG" \
    | grep -v -- '= -1 ' | grep -v 'fontconfig' || true)
  outside=$(grep -vE '"(/tmp|/dev)(/|")' <<<"$writes" || true)
  home=$(grep -F -- "$HOME" <<<"$writes" || true)
  if [ -n "$outside$home" ]; then
    echo "FAIL ($name): written outside /tmp and /dev or under the home folder:"
    printf '%s\n%s\n' "$outside" "$home" | grep -v '^$'
    exit 1
  fi
  left=$(find "$HOME" -mindepth 1 -not -path "$HOME/.cache" -not -path "$HOME/.cache/fontconfig*" | head)
  [ -z "$left" ] || { echo "FAIL ($name): left under the home folder:"; echo "$left"; exit 1; }
  left=$(left_on_display)
  [ -z "$left" ] || { echo "FAIL ($name): left running after the program ended:"; echo "$left"; kill $(cut -d' ' -f1 <<<"$left") 2>/dev/null; exit 1; }
  PROGRAM=$PROGRAM_REAL
}

PROGRAM_REAL=$PROGRAM
session as-given
# No bus named, none in the runtime folder, and the launcher there to start one if asked.
command -v dbus-launch >/dev/null || { echo "FAIL: dbus-launch (dbus-x11) is missing; scripts/deps.sh installs it"; exit 1; }
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
session no-bus
echo "2 passed, 0 failed"
