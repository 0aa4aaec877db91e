#!/usr/bin/env bash
# Kills in-place saves of a calendar at random moments and counts the calendars left mixed
# (new text followed by the old tail, or cut short), for a growing (198 -> 254 events) and a
# shrinking calendar (254 -> 198): first without a journal (the state folder cannot be
# written, as before journals), then with one. Mixed files "read at the next start" lose events.
#
#   bench/save_kills.sh [-b BUILD_DIR] [-n KILLS]
#
# The calendar lies in a folder that takes no new file and is itself writable, so that every
# save overwrites it in place. The folder's permissions must stop its user: as root (who passes
# them) the driver runs as the user nobody. Needs the release build (make build).
set -euo pipefail

build=build/release
kills=500
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -n) kills=$2; shift 2 ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-n KILLS]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
driver=$PWD/$build/bench/drivers/save_kills
[ -x "$driver" ] || { echo "missing $driver: build first (make build)" >&2; exit 1; }

# On the disk, not in memory: there the flushes of a save take their real time.
work=$(mktemp -d -p "$PWD/$build")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/calendar" "$work/state"
touch "$work/calendar/DEFAULT.CAL"
if [ "$(id -u)" = 0 ]; then
  cp "$driver" "$work/save_kills"
  driver=$work/save_kills
  chown nobody "$work/calendar/DEFAULT.CAL" "$work/state"
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
else
  as_user() { "$@"; }
fi
chmod 555 "$work/calendar"

for journal in without with; do
  if [ $journal = without ]; then
    # Below the calendar's folder, which takes no new folder either.
    state=$work/calendar/state
  else
    state=$work/state
  fi
  echo "== $journal a journal (XDG_STATE_HOME=${state#$work/})"
  for change in grow shrink; do
    XDG_STATE_HOME=$state as_user "$driver" $change "$kills" "$work/calendar/DEFAULT.CAL"
  done
done
