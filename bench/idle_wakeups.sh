#!/usr/bin/env bash
# Wake-ups of Nudgelet while it is idle under Xvfb: the voluntary context switches of each of
# its threads (/proc/PID/task/*/status), counted over a span that starts just after one full
# minute (the minute clock's tick) and ends just before the next ticks, so that nothing the
# program is asked to do falls inside it. Reports the count per span and per thread.
#
#   bench/idle_wakeups.sh [-b BUILD_DIR] [-n SPANS]
#
# Needs the release build (make build) and Xvfb; openbox when installed.
set -euo pipefail

build=build/release
spans=2
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -n) spans=$2; shift 2 ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-n SPANS]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
nudgelet=$PWD/$build/app/nudgelet
[ -x "$nudgelet" ] || { echo "missing $nudgelet: build first (make build)" >&2; exit 1; }

work=$(mktemp -d)
bench_cleanup() {
  [ -n "${program_pid:-}" ] && { kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; } || true
  rm -rf "$work"
}
. bench/display.sh
start_display

# A calendar of one event that is not due (no reminder comes up while it is measured).
{
  bar=$(printf '=%.0s' $(seq 70))
  echo "$bar"; echo "Nudgelet for OS/2 - idle calendar"; echo "Version 1.00 - 1 event"; echo "$bar"
  echo "ToDoWindow=25,20,320,256,0"
  echo "CalWindow=256,204,960,768,0"
  echo
  echo "NumReminders=1"
  echo "Event=1,0,14,1,1,2000,10,30,0,6,0,0,3,DEFAULT.WAV,Long past"
} > "$work/DEFAULT.CAL"
(cd "$work" && exec "$nudgelet") >/dev/null 2>&1 &
program_pid=$!

# "TID COUNT" of the voluntary context switches of every thread; a span counts the threads
# that live through it (a thread that ends meanwhile takes its count with it).
switches() {
  for task in /proc/$program_pid/task/*; do
    echo "${task##*/} $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)"
  done
}
wakeups() {
  awk 'NR == FNR { before[$1] = $2; next } ($1 in before) { total += $2 - before[$1] }
       END { print total + 0 }' <(echo "$1") <(echo "$2")
}
per_thread() {
  for task in /proc/$program_pid/task/*; do
    printf '%s:%s ' "$(cat "$task/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
  done
}

# Waits until the wall clock is `offset` seconds past a full minute.
until_second() {
  local offset=$1 now
  now=$(date +%s.%N)
  sleep "$(awk -v n="$now" -v o="$offset" 'BEGIN { s = n % 60; d = o - s; if (d <= 0) d += 60; print d }')"
}

sleep 3  # start-up and the first paints
if [ "$(DISPLAY=:$display xdotool search --name 'Error' 2>/dev/null | wc -l)" != 0 ]; then
  echo "the program shows an error box: the calendar was not read" >&2; exit 1
fi
for span in $(seq "$spans"); do
  until_second 2
  before=$(switches); threads_before=$(per_thread)
  until_second 58
  after=$(switches); threads_after=$(per_thread)
  echo "span $span (56 s between two minute ticks): $(wakeups "$before" "$after") wake-ups"
  echo "  threads before: $threads_before"
  echo "  threads after:  $threads_after"
done
