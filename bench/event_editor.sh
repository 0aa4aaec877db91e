#!/usr/bin/env bash
# Opening the event editor (bench_event_editor) next to its floor, a plain Qt dialog with the
# same widgets (bench/floor/editor_dialog_floor), both on one Xvfb with openbox: the time from
# the call to the first paint handed to the X server, and the ratio (target: at most 1.5).
#
#   bench/event_editor.sh [-b BUILD_DIR]
#
# Needs the release build (make build), Xvfb, and openbox when installed.
set -euo pipefail

build=build/release
[ "${1:-}" = -b ] && build=$2
cd "$(dirname "$0")/.."
ours=$PWD/$build/bench/bench_event_editor
floor=$PWD/$build/bench/floor/editor_dialog_floor
for program in "$ours" "$floor"; do
  [ -x "$program" ] || { echo "missing $program: build first (make build)" >&2; exit 1; }
done

. bench/display.sh
start_display
export NUDGELET_BENCH_DISPLAY=:$display

# The median of five repetitions, in ms.
median() {
  "$1" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median / { print $2 }'
}
floor_ms=$(median "$floor")
ours_ms=$(median "$ours")
echo "opening the event editor to its first paint, median of 5 repetitions:"
echo "  floor (plain Qt dialog)  $floor_ms ms"
echo "  Nudgelet (dialog 7)      $ours_ms ms  (ratio $(awk "BEGIN { printf \"%.2f\", $ours_ms / $floor_ms }"))"
