#!/bin/bash
# Resident memory of the program under Xvfb with an ordinary calendar window and with window
# rectangles far beyond the desktop: the window's images are bounded by the desktop's size, so
# the figures stay close. Usage: bench/window_memory.sh [build/release/app/nudgelet]
set -euo pipefail
program=${1:-build/release/app/nudgelet}
program=$(realpath "$program")
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
display=":$(cat "$work/display")"
for placement in "400,200,800,600,0" "0,0,100000,100000,0" "-2147483648,-2147483648,2147483647,2147483647,1"; do
    bar=$(printf '=%.0s' {1..70})
    printf '%s\nNudgelet for OS/2 - benchmark calendar\nVersion 1.00\n%s\nToDoWindow=20,20,320,240,0\nCalWindow=%s\nNumReminders=0\n' \
        "$bar" "$bar" "$placement" >"$work/work.cal"
    (cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb exec "$program" work.cal) 2>/dev/null &
    pid=$!
    sleep 3
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    kill -TERM $pid; wait $pid || true
    printf 'CalWindow=%-50s resident %6d kB, saved %s\n' "$placement" "$rss" \
        "$(grep CalWindow "$work/work.cal")"
done
