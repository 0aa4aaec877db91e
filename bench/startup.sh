#!/usr/bin/env bash
# Start-up of Nudgelet under Xvfb, next to the floor program (two frameless Qt windows, one
# painting a 6 x 7 grid of numbers), started in turn: time from exec to the calendar window on
# the screen painted, with a calendar of 254 events; resident memory 2 s after the start; and
# the CPU time used while idle between minute ticks.
#
#   bench/startup.sh [-b BUILD_DIR] [-r ROUNDS] [-i IDLE_SECONDS] [--no-wm]
#
# Needs the release build (make build), Xvfb, and openbox unless --no-wm.
set -euo pipefail

build=build/release
rounds=9
idle=20
window_manager=openbox
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -r) rounds=$2; shift 2 ;;
    -i) idle=$2; shift 2 ;;
    --no-wm) window_manager=; shift ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-r ROUNDS] [-i IDLE_SECONDS] [--no-wm]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
nudgelet=$PWD/$build/app/nudgelet
floor=$PWD/$build/bench/floor/startup_floor
stopwatch=$PWD/$build/bench/floor/first_paint
for program in "$nudgelet" "$floor" "$stopwatch"; do
  [ -x "$program" ] || { echo "missing $program: build first (make build)" >&2; exit 1; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display.
display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.05; done
if [ -n "$window_manager" ] && command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
fi
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# The calendar: every setting, 254 events.
calendar=$work/calendar.cal
{
  bar=$(printf '=%.0s' $(seq 70))
  echo "$bar"
  echo "Nudgelet for OS/2 - benchmark calendar"
  echo "Version 1.00 - 254 events"
  echo "$bar"
  echo "ToDoWindow=25,20,320,256,0"
  echo "CalWindow=256,204,960,768,0"
  for key in ToDoBColor=6 ToDoFColor=-1 Clr_HighTxt=2 Clr_DayColor=2 Clr_Highlight=6 \
             Clr_DoneHighlight=5 Clr_DoneText=-1 Clr_Text=-1 Clr_RemindDone=8 Clr_Light=-2 \
             Clr_Middle=15 Clr_Dark=8 DayAlign=3 DrwCalBdrLines=1 DrwBdrAroundDay=1 Drw3DCal=1 \
             ShwToDo=1 UseQckReminder=1 ShwCalCtrls=1 ShwToDoCtrls=1 LabelDays=1 \
             AbbrvWeekDays=1 AbbrvMonth=0 HighlightToday=1 RemindIfDone=1 AskBeforeDelete=1 \
             ReplaySound=5 SnoozeTime=9 DaysInAdvance=7 ToDoFont=none CalFont=none; do
    echo "$key"
  done
  echo
  echo "NumReminders=254"
  month=$(date +%-m); year=$(date +%Y)
  for i in $(seq 0 253); do
    day=$((i % 28 + 1))
    echo "Event=1,$((i % 3 == 0)),14,$month,$day,$year,$((i % 24)),$((i % 60)),0,6,0,0,3,DEFAULT.WAV,Event number $i of the benchmark"
  done
} > "$calendar"

# One run: prints the stopwatch's line.
run() {
  local name=$1 idle_seconds=$2; shift 2
  local dir=$work/run
  rm -rf "$dir"; mkdir -p "$dir"; cp "$calendar" "$dir/DEFAULT.CAL"
  (cd "$dir" && "$stopwatch" "$name" "$idle_seconds" "$@")
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }

ours_ms=(); floor_ms=(); ours_rss=(); floor_rss=()
for round in $(seq "$rounds"); do
  line=$(run Floor 0 "$floor"); floor_ms+=("$(field first_paint_ms <<<"$line")"); floor_rss+=("$(field rss_kb <<<"$line")")
  line=$(run Nudgelet 0 "$nudgelet"); ours_ms+=("$(field first_paint_ms <<<"$line")"); ours_rss+=("$(field rss_kb <<<"$line")")
  echo "round $round: floor ${floor_ms[-1]} ms, Nudgelet ${ours_ms[-1]} ms" >&2
done

ours=$(printf '%s\n' "${ours_ms[@]}" | median)
floor_median=$(printf '%s\n' "${floor_ms[@]}" | median)
ours_kb=$(printf '%s\n' "${ours_rss[@]}" | median)
floor_kb=$(printf '%s\n' "${floor_rss[@]}" | median)
echo "start-up to the first painted window, median of $rounds rounds:"
echo "  floor    $floor_median ms"
echo "  Nudgelet $ours ms  (ratio $(awk "BEGIN { printf \"%.2f\", $ours / $floor_median }"))"
echo "resident memory 2 s after the start, median:"
echo "  floor    $floor_kb kB"
echo "  Nudgelet $ours_kb kB  (difference $(( (ours_kb - floor_kb) / 1024 )) MB)"
if [ "$idle" != 0 ]; then
  floor_idle=$(run Floor "$idle" "$floor" | field idle_cpu_ms)
  ours_idle=$(run Nudgelet "$idle" "$nudgelet" | field idle_cpu_ms)
  echo "CPU time while idle for $idle s (from 2 s after the start):"
  echo "  floor    $floor_idle ms"
  echo "  Nudgelet $ours_idle ms"
fi
