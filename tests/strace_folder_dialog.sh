#!/usr/bin/env bash
# Opens and cancels the folder chooser under strace with a fresh home folder, and fails when
# anything under that home folder is opened for writing, created, renamed or removed.
# Usage: strace_folder_dialog.sh TEST_EXECUTABLE. Exits 77 (skipped) without a usable strace.
set -uo pipefail

TEST_EXE=$(realpath "$1")
if ! command -v strace >/dev/null 2>&1; then
  echo "SKIP: strace is not installed"; exit 77
fi
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace here (ptrace not permitted)"; exit 77
fi

WORK=$(mktemp -d)
[ -n "${KEEP_TRACE:-}" ] || trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"
mkdir -p "$HOME" "$WORK/tmp"
export TMPDIR="$WORK/tmp"
# The user's configuration, cache and data folders all default to places under HOME.
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
LOG="$WORK/trace.log"

cd "$WORK/tmp"
strace -f -y -qq -s 4096 -o "$LOG" \
  -e trace=open,openat,openat2,creat,rename,renameat,renameat2,mkdir,mkdirat,unlink,unlinkat,link,linkat,symlink,symlinkat,truncate \
  "$TEST_EXE" --gtest_filter='FolderDialog.CancelChoosesNothing' >"$WORK/test.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: the test under strace ended with $status"; cat "$WORK/test.log"; exit 1
fi
grep -q 'PASSED.*1 test' "$WORK/test.log" || { echo "FAIL: the dialog test did not run"; cat "$WORK/test.log"; exit 1; }

under_home=$(grep -F -- "$HOME" "$LOG" || true)
# The chooser shows the home folder, so reading it proves the trace saw the dialog at work.
if ! grep -qE 'open(at)?\(.*O_DIRECTORY' <<<"$under_home"; then
  echo "FAIL: the trace shows no listing of the home folder; is the check looking at the right place?"
  exit 1
fi
writes=$(grep -E '(open|openat|openat2)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|(creat|rename|renameat|renameat2|mkdir|mkdirat|unlink|unlinkat|link|linkat|symlink|symlinkat|truncate)\(' <<<"$under_home" || true)
if [ -n "$writes" ]; then
  echo "FAIL: written under the home folder:"
  echo "$writes"
  exit 1
fi
# Calls with paths relative to a working folder inside HOME carry no HOME in the trace; what
# they left behind still shows.
left=$(find "$HOME" -mindepth 1 | head)
if [ -n "$left" ]; then
  echo "FAIL: left under the home folder:"
  echo "$left"
  exit 1
fi
echo "OK: $(wc -l <<<"$under_home") calls under the home folder, none of them writing"
