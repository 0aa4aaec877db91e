#!/usr/bin/env bash
# Quick restarts of Nudgelet on an X server that resets when its last client has left (Xvfb's
# default, no window manager): each run is ended by SIGTERM after a moment and the next starts
# at once, as a session that restarts the program would. Prints how many runs ended with each
# exit status; every run should end with 0 (an abort shows as 134, no display as 1).
#
#   bench/quick_restarts.sh [-b BUILD_DIR] [-n RUNS] [-s SECONDS_EACH]
#
# Needs the release build (make build) and Xvfb.
set -euo pipefail

build=build/release
runs=80
each=0.3
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -n) runs=$2; shift 2 ;;
    -s) each=$2; shift 2 ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-n RUNS] [-s SECONDS_EACH]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
nudgelet=$PWD/$build/app/nudgelet
[ -x "$nudgelet" ] || { echo "missing $nudgelet: build first (make build)" >&2; exit 1; }

work=$(mktemp -d)
# A server of its own, with no client of its own either, which picks its display itself.
Xvfb -displayfd 5 -nolisten tcp -ac 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
printf 'NumReminders=0\r\n' >"$work/work.cal"

declare -A ended
for _ in $(seq "$runs"); do
  (cd "$work" && exec env XDG_RUNTIME_DIR="$work" "$nudgelet" work.cal 2>/dev/null) &
  pid=$!
  sleep "$each"
  kill -TERM "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  ended[$status]=$((${ended[$status]:-0} + 1))
done
for status in $(printf '%s\n' "${!ended[@]}" | sort -n); do
  echo "exit status $status: ${ended[$status]} of $runs runs"
done
