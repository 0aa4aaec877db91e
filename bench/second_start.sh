#!/usr/bin/env bash
# How long a second start on the calendar file of a running Nudgelet takes to hand its raise
# over and end (status 0), on a display of its own with openbox.
#
#   bench/second_start.sh [BINARY] [ROUNDS]     (defaults: build/release/app/nudgelet, 20)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../build/release/app/nudgelet}
rounds=${2:-20}
source "$here/display.sh"

work=$(mktemp -d /tmp/nudgelet-second-start-XXXXXX)
export XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb
mkdir -m 700 "$XDG_RUNTIME_DIR"
bench_cleanup() {
  [ -n "${first:-}" ] && kill "$first" 2>/dev/null || true
  rm -rf "$work"
}
start_display
cd "$work"
printf '%s\r\n' "==========" "Nudgelet" "Version 1.00" "==========" "NumReminders=0" >work.cal

"$binary" work.cal 2>/dev/null &
first=$!
for _ in $(seq 100); do
  xdotool search --all --onlyvisible --pid "$first" --name '^Nudgelet$' >/dev/null 2>&1 && break
  sleep 0.1
done

times=()
for _ in $(seq "$rounds"); do
  begin=$(date +%s%N)
  "$binary" work.cal 2>/dev/null || { echo "a second start did not end with status 0" >&2; exit 1; }
  end=$(date +%s%N)
  times+=($(((end - begin) / 1000)))
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(((rounds + 1) / 2))p")
echo "second start on the same file, hand-over and exit: median ${median} us," \
  "min $(echo "$sorted" | head -1) us, max $(echo "$sorted" | tail -1) us ($rounds rounds)"
