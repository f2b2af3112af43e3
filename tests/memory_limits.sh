#!/usr/bin/env bash
# The import of a folder of photos under memory limits (a cgroup of 1 GB, 512 MB and 256 MB)
# and address-space limits (4 GB, 2 GB and 1 GB): each run completes, or ends with messages
# that close, and leaves a window that answers F8 with the statistics; never killed, never
# hung (a watchdog fails a run after 60 s). Runs where the machine offers the limits: cgroups
# need root (systemd-run, or a cgroup folder of our own below the one this script runs in),
# address-space limits prlimit. Exits 77 when it can set none.
#   tests/memory_limits.sh PROGRAM       (THUMBS_PHOTOS=folder: import those photos instead;
#                                         LIMITS_SHOTS=folder: a screenshot of each failed run)
source "$(dirname "$0")/e2e/lib.sh"

# A sanitizer's shadow memory takes terabytes of address space and much memory of its own.
if ldd "$PROGRAM" 2>/dev/null | grep -q 'libasan\|libtsan'; then
  echo "skipped: a sanitizer build cannot run under these limits"
  exit 77
fi

have_prlimit=0
command -v prlimit >/dev/null 2>&1 && have_prlimit=1

# How the memory limit is set: systemd-run, a cgroup v2 folder, a cgroup v1 folder, or none.
cgroup_kind=none
cgroup_dir=
if [ "$(id -u)" -eq 0 ]; then
  if command -v systemd-run >/dev/null 2>&1 && systemctl is-system-running >/dev/null 2>&1; then
    cgroup_kind=systemd
  elif v1=$(sed -n 's/^[0-9]*:\([^:]*,\)\{0,1\}memory\(,[^:]*\)\{0,1\}:\(.*\)$/\3/p' /proc/self/cgroup | head -1) &&
       [ -n "$v1" ] && [ -w "/sys/fs/cgroup/memory$v1" ]; then
    cgroup_kind=v1
    cgroup_dir="/sys/fs/cgroup/memory${v1%/}/thumbs-limit-$$"
  elif v2=$(sed -n 's/^0::\(.*\)$/\1/p' /proc/self/cgroup) && [ -n "$v2" ] &&
       grep -qw memory "/sys/fs/cgroup${v2%/}/cgroup.subtree_control" 2>/dev/null &&
       [ -w "/sys/fs/cgroup${v2%/}" ]; then
    cgroup_kind=v2
    cgroup_dir="/sys/fs/cgroup${v2%/}/thumbs-limit-$$"
  fi
fi
if [ "$cgroup_kind" = none ] && [ "$have_prlimit" -eq 0 ]; then
  echo "skipped: neither cgroups (root) nor prlimit can limit memory on this machine"
  exit 77
fi
[ "$cgroup_kind" = none ] && echo "memory limits skipped: no cgroup this script may make (needs root and a memory controller)"
[ "$have_prlimit" -eq 0 ] && echo "address-space limits skipped: no prlimit"

remove_cgroup() {
  [ -n "$cgroup_dir" ] && [ -d "$cgroup_dir" ] && rmdir "$cgroup_dir" 2>/dev/null || true
}
trap 'remove_cgroup; cleanup' EXIT

# The photos: real ones when named, else generated ones of camera sizes, baseline and
# progressive, a few large ones among them.
photos=${THUMBS_PHOTOS:-}
if [ -z "$photos" ]; then
  photos="$WORK/photos"
  mkdir -p "$photos"
  convert -size 4000x3000 gradient:'#204080-#e0c060' -attenuate 0.3 +noise Uniform -quality 90 "$WORK/b1.jpg"
  convert -size 6000x4000 gradient:'#803020-#60e0c0' -attenuate 0.3 +noise Uniform -interlace JPEG -quality 90 "$WORK/b2.jpg"
  convert -size 1600x1200 plasma:fractal -quality 88 "$WORK/b3.jpg"
  convert -size 1200x1600 gradient:'#102030-#f0f0f0' -interlace JPEG -quality 85 "$WORK/b4.jpg"
  for i in $(seq 0 39); do
    d="$photos/roll$((i / 10))"
    mkdir -p "$d"
    cp "$WORK/b$((i % 4 + 1)).jpg" "$d/IMG_$(printf %04d "$i").jpg"
  done
fi
count=$(find "$photos" -type f -iname '*.jpg' | wc -l)
echo "importing $count photos from $photos"

start_x
passed=0
failed=0

# Runs the program on the photos with the command prefix "$@" and watches it for 60 s.
run_limited() {
  local label=$1
  shift
  "$@" "$PROGRAM" "$photos" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  local messages=0 idle=0 last_ticks=-1 verdict=
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.5
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      local rc=0
      wait "$PROGRAM_PID" || rc=$?
      verdict="ended by itself (exit $rc$([ $rc -gt 128 ] && echo ", signal $((rc - 128))"))"
      break
    fi
    # A message box (the application's title) is closed as a person would.
    if box=$(xdotool search --onlyvisible --name "^Thumbnails$" 2>/dev/null | head -1) && [ -n "$box" ]; then
      messages=$((messages + 1))
      xdotool windowfocus "$box" 2>/dev/null || true
      xdotool key Return
      idle=0
      continue
    fi
    # Done when the main thread waits in the event loop (poll, not a futex) and uses no time.
    local ticks syscall
    ticks=$(awk '{print $14 + $15}' "/proc/$PROGRAM_PID/task/$PROGRAM_PID/stat" 2>/dev/null || echo -1)
    syscall=$(cut -d' ' -f1 "/proc/$PROGRAM_PID/task/$PROGRAM_PID/syscall" 2>/dev/null || echo x)
    if [ "$ticks" = "$last_ticks" ] && { [ "$syscall" = 7 ] || [ "$syscall" = 271 ]; }; then
      idle=$((idle + 1))
    else
      idle=0
    fi
    last_ticks=$ticks
    [ $idle -ge 4 ] && { verdict=idle; break; }
  done
  if [ -z "$verdict" ]; then
    echo "FAILED $label: still busy or waiting after 60 s (main thread in syscall $(cut -d' ' -f1 "/proc/$PROGRAM_PID/task/$PROGRAM_PID/syscall" 2>/dev/null))"
    failed=$((failed + 1))
  elif [ "$verdict" != idle ]; then
    echo "FAILED $label: $verdict"; tail -5 "$WORK/program.log"
    failed=$((failed + 1))
  else
    # Usable: a click on a cell previews it (under a tight limit a large picture's preview may
    # end with a message instead, which closes), then F8 opens the statistics and Escape
    # closes them.
    WINDOW=$(xdotool search --name "^Thumbnails demo$" 2>/dev/null | head -1)
    xdotool mousemove --window "$WINDOW" 150 300 click 1
    sleep 1
    local previews=0
    while box=$(xdotool search --onlyvisible --name "^Thumbnails$" 2>/dev/null | head -1) && [ -n "$box" ] && [ $previews -lt 5 ]; do
      previews=$((previews + 1))
      xdotool windowfocus "$box" 2>/dev/null || true
      xdotool key Return
      sleep 0.5
    done
    kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "FAILED $label: ended after the preview"; failed=$((failed + 1)); return; }
    xdotool key F8
    local dialog=
    for _ in $(seq 50); do
      dialog=$(xdotool search --onlyvisible --name "^Statistic$" 2>/dev/null | head -1 || true)
      [ -n "$dialog" ] && break
      sleep 0.1
    done
    if [ -n "$dialog" ]; then
      xdotool key Escape
      echo "ok $label: import done in $((60 - deadline + SECONDS)) s, $messages message(s), preview $([ $previews -eq 0 ] && echo shown || echo "refused with a message"), the window answers"
      passed=$((passed + 1))
    else
      echo "FAILED $label: the window did not answer F8 ($messages message(s))"
      [ -n "${LIMITS_SHOTS:-}" ] && import -window root "$LIMITS_SHOTS/${label// /-}.png"
      failed=$((failed + 1))
    fi
  fi
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

# A process started in the cgroup: the shell enters it and becomes the program, so that the
# watched process is the program itself.
in_cgroup() {
  exec sh -c 'echo $$ > "$0/cgroup.procs" && exec "$@"' "$cgroup_dir" "$@"
}

for mb in 1024 512 256; do
  bytes=$((mb * 1024 * 1024))
  case $cgroup_kind in
    systemd) run_limited "memory $mb MB" systemd-run --quiet --scope -p MemoryMax=$bytes -p MemorySwapMax=0 ;;
    v1)
      mkdir -p "$cgroup_dir"
      echo $bytes >"$cgroup_dir/memory.limit_in_bytes"
      [ -f "$cgroup_dir/memory.memsw.limit_in_bytes" ] && echo $bytes >"$cgroup_dir/memory.memsw.limit_in_bytes"
      run_limited "memory $mb MB" in_cgroup
      remove_cgroup ;;
    v2)
      mkdir -p "$cgroup_dir"
      echo $bytes >"$cgroup_dir/memory.max"
      echo 0 >"$cgroup_dir/memory.swap.max" 2>/dev/null || true
      run_limited "memory $mb MB" in_cgroup
      remove_cgroup ;;
  esac
done
if [ "$have_prlimit" -eq 1 ]; then
  for mb in 4096 2048 1024; do
    bytes=$((mb * 1024 * 1024))
    # Byte counts: some prlimit builds misread a suffix.
    run_limited "address space $mb MB" prlimit --as=$bytes:$bytes
  done
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
