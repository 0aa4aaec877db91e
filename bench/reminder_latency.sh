#!/usr/bin/env bash
# How soon after the full minute a due reminder's dialog is on the screen. Each run starts the
# program on a clock of its own (libfaketime, the wall clock only) that reads a random fraction
# of a second past 10:14:58 as it starts, with one reminder due at 10:15; reminder_paint (from
# bench/floor/reminder_paint.c) times, through XDamage, the dialog's first painted picture
# from the moment the program's clock reads 10:15:00.000. Prints each run and the median and
# quartiles in milliseconds.
#
#   bench/reminder_latency.sh [-b BINARY] [-n RUNS]
#
# Needs the release build (make build; its bench/floor/reminder_paint), Xvfb, openbox and
# libfaketime (scripts/install-deps.sh installs them).
set -euo pipefail

cd "$(dirname "$0")/.."
binary=$PWD/build/release/app/nudgelet
runs=10
while [ $# -gt 0 ]; do
  case "$1" in
    -b) binary=$(realpath "$2"); shift 2 ;;
    -n) runs=$2; shift 2 ;;
    *) echo "usage: $0 [-b BINARY] [-n RUNS]" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "missing $binary: build first (make build)" >&2; exit 1; }
stopwatch=$PWD/build/release/bench/floor/reminder_paint
[ -x "$stopwatch" ] || { echo "missing $stopwatch: build first (make build)" >&2; exit 1; }
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -e "$faketime_lib" ] || { echo "missing $faketime_lib (apt-get install faketime)" >&2; exit 1; }

# A session bus of its own, for the reminder's desktop notification.
if [ -z "${REMINDER_LATENCY_IN_SESSION:-}" ] && command -v dbus-run-session >/dev/null; then
  REMINDER_LATENCY_IN_SESSION=1 exec dbus-run-session -- "$0" -b "$binary" -n "$runs"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/xdg HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi

results=()
for run in $(seq "$runs"); do
  dir=$work/run$run
  mkdir -p "$dir"
  bar=$(printf '=%.0s' $(seq 70))
  printf '%s\n' "$bar" "Nudgelet for OS/2 - benchmark calendar" "Version 1.00 - benchmark" "$bar" \
    "CalWindow=300,200,800,600,0" "NumReminders=1" \
    "Event=0,0,7,12,22,2026,10,0,1,4,1,0,0,DEFAULT.WAV,Dentist" >"$dir/work.cal"
  # The launch at a random fraction f of a real second k + f, two seconds before the real
  # whole second k + 2 that is 10:15:00 on the program's clock: an offset of whole seconds.
  read -r start minute offset < <(python3 -c '
import calendar, random, time
k = int(time.time()) + 2
f = random.random()
minute = k + 2
print("%.6f %d %+d" % (k + f, minute, calendar.timegm((2026, 12, 22, 10, 15, 0)) - minute))')
  line=$(cd "$dir" && "$stopwatch" -s "$start" -m "$minute" -T 8 \
    -n "Nudgelet Reminder..." -- env TZ=UTC LD_PRELOAD="$faketime_lib" FAKETIME="$offset" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 "$binary" work.cal 2>/dev/null || echo FAILED)
  fraction=$(python3 -c "print('%.3f' % ($start % 1))")
  echo "run $run: started $fraction s into its second: $line"
  case $line in painted_ms=*) results+=("${line#painted_ms=}") ;; esac
done
[ ${#results[@]} -gt 0 ] || { echo "no run painted the dialog" >&2; exit 1; }
python3 -c '
import statistics, sys
v = sorted(float(x) for x in sys.argv[1:])
q = statistics.quantiles(v, n=4) if len(v) > 1 else [v[0]] * 3
print("reminder dialog painted after the minute: median %.1f ms, quartiles %.1f-%.1f ms, "
      "min %.1f, max %.1f (%d runs)" % (statistics.median(v), q[0], q[2], v[0], v[-1], len(v)))
' "${results[@]}"
