#!/usr/bin/env bash
# Sound files whose headers promise hours: one of 2 KB whose header says 1 Hz (16.7 minutes)
# and a sparse one of 4 GB at 8 kHz (74 hours), each the sound of an audible-only reminder due
# when Nudgelet starts (its clock set by libfaketime). For each, in two runs of the whole
# program: how long the playback holds the program and how long the card plays (from the
# sound's first byte at the card to the program's closing of the device, and to the card's
# last byte; at most LIMIT seconds are waited for), and, a second into the playback, how long
# a SIGTERM takes to end the program, its exit status and whether the reminder's completed
# mark was saved.
#
#   bench/long_sounds.sh [-b BUILD_DIR] [-t LIMIT_SECONDS]
#
# The card is a FIFO that ALSA's "default" writes the file's frames to as they are (16-bit
# mono at the file's rate) and that this script reads at the pace a card plays them (the
# card's last tenth of a second, or last frame, shows as its last byte's time). The FIFO
# holds 64 KB ahead of the card, as a card's buffer does: 4 s at 8 kHz, and all of a minute at
# 1 Hz, so the program is through with such a sound before the card has played it. Runs on
# Qt's offscreen platform: no display needed. Needs libfaketime.
set -euo pipefail

build=build/release
limit=120
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -t) limit=$2; shift 2 ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-t LIMIT_SECONDS]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
nudgelet=$PWD/$build/app/nudgelet
[ -x "$nudgelet" ] || { echo "missing $nudgelet: build first (make build)" >&2; exit 1; }
faketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$faketime" ] || { echo "missing libfaketime (apt-get install faketime)" >&2; exit 1; }

work=$(mktemp -d)
program=
reader=
cleanup() {
  [ -n "$program" ] && kill -KILL "$program" 2>/dev/null || true
  stop_card
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
since() { seconds "$1" "$(now)" | cut -d. -f1; }

# value as count little-endian bytes
le() {
  local i
  for ((i = 0; i < $2; i++)); do printf "\\x$(printf %02x $((($1 >> (8 * i)) & 255)))"; done
}
# A 16-bit mono PCM wave file at rate with data_bytes of silence, sparse.
wave() {
  local path=$1 rate=$2 data=$3
  { printf RIFF; le $((36 + data)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2
    le "$rate" 4; le $((rate * 2)) 4; le 2 2; le 16 2; printf data; le "$data" 4; } > "$path"
  truncate -s $((44 + data)) "$path"
}
wave "$work/slow.wav" 1 2000
wave "$work/sparse.wav" 8000 $((0xffffffff - 37))

printf 'pcm.!default {\n  type file\n  slave.pcm { type null }\n  file "%s"\n  format "raw"\n}\n' \
  "$work/card" > "$work/asound.conf"
mkfifo "$work/card"

# Reads the card at the pace of a card playing 16-bit mono at rate, a tenth of a second (or one
# frame) at a time, each on time from the first byte on; the first and the last byte's times
# go to $work/first and $work/last (each written whole at once, for the script to read at any
# moment). The reader ends when stop_card asks, or when this script has gone.
start_card() {
  local rate=$1 script=$$ bytes period
  bytes=$((rate / 10 * 2 > 2 ? rate / 10 * 2 : 2))
  period=$(awk -v b="$bytes" -v r="$rate" 'BEGIN { print b / (2 * r) }')
  rm -f "$work/first" "$work/last" "$work/stop"
  (
    exec 3<>"$work/card"
    played=0
    while [ ! -e "$work/stop" ] && kill -0 "$script" 2>/dev/null; do
      n=$({ timeout 1 dd bs="$bytes" count=1 iflag=fullblock status=none <&3 || true; } | wc -c)
      [ "$n" -gt 0 ] || continue
      now > "$work/time"
      [ -e "$work/first" ] || cp "$work/time" "$work/first.new"
      [ -e "$work/first.new" ] && mv "$work/first.new" "$work/first"
      mv "$work/time" "$work/last"
      played=$((played + 1))
      sleep "$(awk -v f="$(cat "$work/first")" -v p="$played" -v s="$period" -v t="$(now)" \
        'BEGIN { d = f + p * s - t; printf "%.3f", (d > 0 ? d : 0) }')"
    done
  ) &
  reader=$!
}
stop_card() {
  [ -n "$reader" ] || return 0
  touch "$work/stop"
  wait "$reader" 2>/dev/null || true
  reader=
}

# The program on a calendar whose one event is an audible-only reminder of sound, due; returns
# once the sound's first byte is at the card.
start_program() {
  local bar
  bar=$(printf '=%.0s' $(seq 70))
  printf '%s\nNudgelet for OS/2 - long sounds\nVersion 1.00\n%s\nNumReminders=1\n' "$bar" "$bar" \
    > "$work/work.cal"
  echo "Event=0,0,7,12,22,2026,10,0,1,5,1,0,0,$1,Long" >> "$work/work.cal"
  (cd "$work" && exec env QT_QPA_PLATFORM=offscreen ALSA_CONFIG_PATH="$work/asound.conf" \
    LD_PRELOAD="$faketime" FAKETIME="@2026-12-22 10:14:58" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$nudgelet" work.cal >/dev/null 2>&1) &
  program=$!
  for _ in $(seq 300); do [ -e "$work/first" ] && return 0; sleep 0.05; done
  echo "  the sound did not start" >&2
  return 1
}
device_open() { ls -l "/proc/$program/fd" 2>/dev/null | grep -q "$work/card"; }
# The program has exited (it waits, a zombie, for the wait in terminate).
ended() { ! [ -e "/proc/$program" ] || grep -q '^State:[[:space:]]*Z' "/proc/$program/status"; }
completed_mark() { grep -q '^Event=0,1,' "$work/work.cal" && echo saved || echo lost; }

# SIGTERM: the time to the program's exit (at most 10 s are waited for), its exit status and
# whether the completed mark was saved.
terminate() {
  local sent status
  sent=$(now)
  kill -TERM "$program"
  while ! ended && [ "$(since "$sent")" -lt 10 ]; do sleep 0.01; done
  if ended; then
    status=0
    wait "$program" || status=$?
    echo "  SIGTERM to exit $(seconds "$sent" "$(now)") s, status $status," \
      "completed mark $(completed_mark)"
  else
    kill -KILL "$program"
    wait "$program" 2>/dev/null || true
    echo "  SIGTERM: still running after 10 s (killed), completed mark $(completed_mark)"
  fi
  program=
}

for sound in slow.wav:1 sparse.wav:8000; do
  rate=${sound#*:}
  sound=${sound%:*}
  case $sound in
    slow.wav) echo "2 KB at 1 Hz (16.7 minutes by its header):" ;;
    sparse.wav) echo "4 GB sparse at 8 kHz (74 hours by its header):" ;;
  esac

  start_card "$rate"
  start_program "$sound"
  first=$(cat "$work/first")
  while device_open && [ "$(since "$first")" -lt "$limit" ]; do sleep 0.05; done
  if device_open; then
    echo "  the program is held: more than $limit s (still playing)"
  else
    echo "  the program is held: $(seconds "$first" "$(now)") s"
    # The card plays on until no byte has come for three seconds.
    while [ "$(since "$(cat "$work/last")")" -lt 3 ] && [ "$(since "$first")" -lt "$limit" ]; do
      sleep 0.1
    done
    if [ "$(since "$(cat "$work/last")")" -lt 3 ]; then
      echo "  the card plays: more than $limit s (still playing)"
    else
      echo "  the card plays: $(seconds "$first" "$(cat "$work/last")") s"
    fi
  fi
  terminate
  stop_card

  start_card "$rate"
  start_program "$sound"
  sleep 1
  echo "  a second into the sound:"
  terminate
  stop_card
done
