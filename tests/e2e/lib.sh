# Shared helpers of the end-to-end tests: a private X server and the program on it.
set -euo pipefail

start_x() {
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$fd_file")"
  rm -f "$fd_file"
  # The number comes once the server listens; wait until it answers all the same.
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
}

start_program() {
  "$PROGRAM" "$@" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  for _ in $(seq 100); do
    WINDOW=$(xdotool search --name "^Thumbnails demo$" 2>/dev/null | head -1 || true)
    [ -n "$WINDOW" ] && return 0
    sleep 0.1
  done
  echo "the main window did not appear"; cat "$WORK/program.log"; return 1
}

cleanup() {
  [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "${WORK:-}" ] && rm -rf "$WORK"
}

PROGRAM=$1
WORK=$(mktemp -d)
trap cleanup EXIT
unset QT_QPA_PLATFORM
