#!/usr/bin/env bash
# Start-up of Nudgelet under Xvfb, next to the floor program (two frameless Qt windows, one
# painting a 6 x 7 grid of numbers), started in turn, with a calendar of 254 events: time from
# exec to the calendar window mapped, to its first painted frame (the first capture, on a
# drawing reported by XDamage, with three or more colours) and to its being covered (more
# than half of it no longer black); resident memory and threads 2 s after the start; and the
# CPU time used while idle between minute ticks.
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
bench_cleanup() { rm -rf "$work"; }
. bench/display.sh
if [ -n "$window_manager" ]; then start_display; else start_display --no-wm; fi

# The calendar: every setting, 254 events.
calendar=$work/calendar.cal
. bench/calendar.sh
write_calendar "$calendar" "$(date +%-m)" "$(date +%Y)"

# One run: prints the stopwatch's line.
run() {
  local name=$1 idle_seconds=$2; shift 2
  local dir=$work/run
  rm -rf "$dir"; mkdir -p "$dir"; cp "$calendar" "$dir/DEFAULT.CAL"
  (cd "$dir" && "$stopwatch" "$name" "$idle_seconds" "$@")
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }

# One value per round and program: floor_<field> and ours_<field>.
fields=(mapped_ms first_frame_ms covered_ms rss_kb threads)
for f in "${fields[@]}"; do declare -a "floor_$f=()" "ours_$f=()"; done
record() {
  local who=$1 line=$2 f
  for f in "${fields[@]}"; do eval "${who}_$f+=(\"\$(field $f <<<\"\$line\")\")"; done
}
for round in $(seq "$rounds"); do
  record floor "$(run Floor 0 "$floor")"
  record ours "$(run Nudgelet 0 "$nudgelet")"
  echo "round $round: first frame: floor ${floor_first_frame_ms[-1]} ms, Nudgelet ${ours_first_frame_ms[-1]} ms" >&2
done
med() { eval "printf '%s\n' \"\${$1[@]}\"" | median; }

echo "start-up, median of $rounds rounds (floor, Nudgelet, ratio):"
for f in mapped_ms first_frame_ms covered_ms; do
  a=$(med floor_$f); b=$(med ours_$f)
  case $f in
    mapped_ms) what="window mapped" ;;
    first_frame_ms) what="first painted frame" ;;
    covered_ms) what="window covered" ;;
  esac
  printf '  %-20s %7s ms %7s ms  %s\n' "$what" "$a" "$b" "$(awk "BEGIN { printf \"%.2f\", $b / $a }")"
done
floor_kb=$(med floor_rss_kb); ours_kb=$(med ours_rss_kb)
echo "2 s after the start, median:"
echo "  resident memory: floor $floor_kb kB, Nudgelet $ours_kb kB (difference $(awk "BEGIN { printf \"%.1f\", ($ours_kb - $floor_kb) / 1024 }") MB)"
echo "  threads:         floor $(med floor_threads), Nudgelet $(med ours_threads)"
if [ "$idle" != 0 ]; then
  floor_idle=$(run Floor "$idle" "$floor" | field idle_cpu_ms)
  ours_idle=$(run Nudgelet "$idle" "$nudgelet" | field idle_cpu_ms)
  echo "CPU time while idle for $idle s (from 2 s after the start):"
  echo "  floor    $floor_idle ms"
  echo "  Nudgelet $ours_idle ms"
fi
