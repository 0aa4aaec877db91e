#!/usr/bin/env bash
# The system's request to end (SIGTERM) while Nudgelet reads a calendar file whose lines it
# cannot read, each one a message box: sent at the first box, every box ends at once. Reports
# the time from the signal to the program's exit and its peak resident memory.
#
#   bench/quit_boxes.sh [-b BUILD_DIR] [-n BAD_LINES]
#
# Runs on Qt's offscreen platform: no display needed.
set -euo pipefail

build=build/release
lines=2000
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -n) lines=$2; shift 2 ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-n BAD_LINES]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
nudgelet=$PWD/$build/app/nudgelet
[ -x "$nudgelet" ] || { echo "missing $nudgelet: build first (make build)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  bar=$(printf '=%.0s' $(seq 70))
  echo "$bar"; echo "Nudgelet for OS/2 - unreadable lines"; echo "Version 1.00"; echo "$bar"
  echo "NumReminders=0"
  for i in $(seq "$lines"); do echo "Event=not an event $i"; done
} > "$work/work.cal"

cd "$work"
QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M' -o "$work/peak" "$nudgelet" work.cal \
  >/dev/null 2>&1 &
timer_pid=$!
# The first box is up once the backup is written and the program waits (it stops using CPU).
for _ in $(seq 500); do [ -e "$work/BACKUP.CAL" ] && break; sleep 0.01; done
sleep 1
program_pid=$(pgrep -P "$timer_pid" | head -1)
started=$(date +%s.%N)
kill -TERM "$program_pid"
wait "$timer_pid" || true
ended=$(date +%s.%N)
echo "$lines unreadable lines, SIGTERM at the first box:"
echo "  exit after $(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.2f", b - a }') s"
echo "  peak resident memory $(( $(cat "$work/peak") / 1024 )) MB"
