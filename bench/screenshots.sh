#!/usr/bin/env bash
# What two builds of Nudgelet show, compared pixel for pixel: each runs in turn on a display of
# its own (Xvfb and openbox) with the same clock (libfaketime), the same benchmark calendar and
# the same input, and the same shots are taken of both: the calendar window, the To Do list,
# the screen with a day's event list open (a dialog) and with the calendar's pop-up menu open,
# and the calendar window once more after a move to the next month.
# Prints the number of differing pixels of each shot; the shots of any difference are kept
# (both builds' and their difference) in the folder it names. Exits 1 on any difference.
#
#   bench/screenshots.sh [-k KEEP_DIR] FIRST_BINARY SECOND_BINARY
#
# Needs Xvfb, openbox, xdotool, ImageMagick and faketime (scripts/install-deps.sh).
set -euo pipefail

keep=
while [ $# -gt 0 ]; do
  case "$1" in
    -k) keep=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { echo "usage: $0 [-k KEEP_DIR] FIRST_BINARY SECOND_BINARY" >&2; exit 2; }
first=$(realpath "$1"); second=$(realpath "$2")
cd "$(dirname "$0")/.."
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
for tool in Xvfb openbox xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -e "$faketime_lib" ] || { echo "missing $faketime_lib (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
[ -n "$keep" ] || keep=$work/differences
program_pid=
bench_cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work/run"
}
. bench/display.sh
. bench/calendar.sh
# The same morning for both: Christmas Day 2026, ten o'clock, in the calendar's month.
clock="2026-12-25 10:00:00"
write_calendar "$work/calendar.cal" 12 2026

# The window whose title is exactly title, waited for.
window_named() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}

# Left until the display has had time to show what the program drew.
settle() { sleep 1.5; }

# The four shots of one build, as NAME-<shot>.png in the work folder.
shoot() {
  local name=$1 binary=$2 calendar_window
  start_display
  rm -rf "$work/run"; mkdir -p "$work/run/home"
  cp "$work/calendar.cal" "$work/run/DEFAULT.CAL"
  (cd "$work/run" && HOME=$work/run/home XDG_CONFIG_HOME=$work/run/home/config \
     XDG_STATE_HOME=$work/run/home/state XDG_DATA_HOME=$work/run/home/data \
     XDG_RUNTIME_DIR=$work/run/home LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
     LD_PRELOAD=$faketime_lib FAKETIME="@$clock" FAKETIME_DONT_FAKE_MONOTONIC=1 \
     exec "$binary" >/dev/null 2>&1) &
  program_pid=$!
  calendar_window=$(window_named Nudgelet)
  window_named "To Do List" >/dev/null
  # The pointer rests in a corner of the screen the windows leave free.
  xdotool mousemove 1270 1014
  settle
  import -window "$calendar_window" "$work/$name-calendar.png"
  import -window "$(window_named "To Do List")" "$work/$name-todo.png"
  # A day in the middle of the grid: its event list (a dialog), closed again with Escape.
  xdotool mousemove --window "$calendar_window" 480 400 click --repeat 2 --delay 80 1
  settle
  import -window root "$work/$name-dialog.png"
  xdotool key Escape
  settle
  # The pop-up menu, at the same place: a click of the middle button (PM's button 3).
  xdotool mousemove --window "$calendar_window" 480 400 click 2
  settle
  import -window root "$work/$name-menu.png"
  xdotool key Escape
  settle
  # The next month, painted over the first.
  xdotool key Next
  settle
  import -window "$calendar_window" "$work/$name-next-month.png"
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  stop_display
  trap - EXIT
  unset wm_pid xvfb_pid
}

shoot first "$first"
shoot second "$second"
trap stop_display EXIT

differing=0
for shot in calendar todo dialog menu next-month; do
  a=$work/first-$shot.png b=$work/second-$shot.png
  pixels=$(compare -metric AE "$a" "$b" "$work/diff-$shot.png" 2>&1 >/dev/null || true)
  pixels=${pixels%% *}
  printf '%-10s %s differing pixels\n' "$shot" "$pixels"
  if [ "$pixels" != 0 ]; then
    differing=1
    mkdir -p "$keep"
    cp "$a" "$keep/first-$shot.png"; cp "$b" "$keep/second-$shot.png"
    cp "$work/diff-$shot.png" "$keep/difference-$shot.png"
  fi
done
if [ "$differing" = 1 ]; then
  echo "the shots of the differences are in $keep"
  exit 1
fi
[ -n "${SCREENSHOTS_KEEP_ALL:-}" ] && echo "shots in $work" || rm -rf "$work"
