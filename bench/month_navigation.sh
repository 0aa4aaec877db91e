#!/usr/bin/env bash
# Month navigation on the screen: a click on the calendar window's next-month mark to the last
# drawing of the repainted window (XTest input, XDamage reports), against the floor program's
# grid window of the same size repainting its 6 x 7 grid on a click. The programs take turns
# under Xvfb and openbox with the benchmark calendar, each round one start of each and CLICKS
# clicks on it; prints each program's median click in ms and its ratio to the floor's.
#
#   bench/month_navigation.sh [-b BUILD_DIR] [-r ROUNDS] [-c CLICKS] [NUDGELET_BINARY...]
#
# With no binary, the build's own; several (a build before a change and after it) are measured
# in the same rounds. Needs the release build (make build), Xvfb and openbox.
set -euo pipefail

build=build/release
rounds=7
clicks=10
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -r) rounds=$2; shift 2 ;;
    -c) clicks=$2; shift 2 ;;
    -*) echo "usage: $0 [-b BUILD_DIR] [-r ROUNDS] [-c CLICKS] [NUDGELET_BINARY...]" >&2; exit 2 ;;
    *) break ;;
  esac
done
programs=()
for binary in "$@"; do programs+=("$(realpath "$binary")"); done
cd "$(dirname "$0")/.."
[ ${#programs[@]} -gt 0 ] || programs=("$PWD/$build/app/nudgelet")
floor=$PWD/$build/bench/floor/startup_floor
stopwatch=$PWD/$build/bench/floor/click_to_paint
for program in "${programs[@]}" "$floor" "$stopwatch"; do
  [ -x "$program" ] || { echo "missing $program: build first (make build)" >&2; exit 1; }
done

work=$(mktemp -d)
bench_cleanup() { rm -rf "$work"; }
. bench/display.sh
. bench/calendar.sh
start_display
write_calendar "$work/calendar.cal" "$(date +%-m)" "$(date +%Y)"

# The calendar window's next-month mark, at the right of its month title line, and a day of
# the floor's grid (window coordinates).
next_month_x=922 next_month_y=52
grid_x=480 grid_y=400

# One start of a program: its clicks' times, one a line.
run() {
  local dir=$work/run
  rm -rf "$dir"; mkdir -p -m 700 "$dir/home"; cp "$work/calendar.cal" "$dir/DEFAULT.CAL"
  (cd "$dir" && HOME=$dir/home XDG_CONFIG_HOME=$dir/home/config XDG_STATE_HOME=$dir/home/state \
     XDG_RUNTIME_DIR=$dir/home "$stopwatch" "$@") | sed -n 's/^click_ms=//p' | tr , '\n'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq "$rounds"); do
  run Floor "$clicks" "$grid_x" "$grid_y" "$floor" >> "$work/floor.ms"
  for i in "${!programs[@]}"; do
    run Nudgelet "$clicks" "$next_month_x" "$next_month_y" "${programs[$i]}" >> "$work/program$i.ms"
  done
  echo "round $round done" >&2
done

if grep -qx -- -1 "$work"/*.ms; then echo "some clicks were never answered on the screen" >&2; fi
floor_ms=$(median < "$work/floor.ms")
echo "click to repainted window, median of $((rounds * clicks)) clicks (load $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '  %-40s %7s ms\n' floor "$floor_ms"
for i in "${!programs[@]}"; do
  ms=$(median < "$work/program$i.ms")
  printf '  %-40s %7s ms  %s\n' "${programs[$i]}" "$ms" "$(awk "BEGIN { printf \"%.2f\", $ms / $floor_ms }")"
done
