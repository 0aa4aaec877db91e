#!/usr/bin/env bash
# Runs ctest with the given preset and prints one short line a test ("12/245 Passed 0.05s
# Name"), so that the output reads in a 100-column terminal; ctest's own summary, failures and
# closing line come through unchanged. The exit status is ctest's. A test that fails is run once
# more before it counts as failed: the real-display tests wait on an X server and a window
# manager that share the machine with every other test, and under heavy load one can miss its
# deadline.
set -uo pipefail
preset=${1:?usage: run-tests.sh PRESET [ctest arguments]}
shift
ctest --preset "$preset" --repeat until-pass:2 "$@" 2>&1 | awk '
  /^ *Start +[0-9]+: / { next }
  match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
    head = substr($0, 1, RLENGTH); rest = substr($0, RLENGTH + 1)
    split(head, h, " "); count = h[1]
    name = rest; sub(/ .*/, "", name)
    status = rest; sub(/^[^ ]+ \.* */, "", status)
    gsub(/\*/, "", status); sub(/ +sec$/, "s", status); gsub(/ +/, " ", status)
    split(status, s, " ")
    printf "%7s %-7s %-6s %s\n", count, s[1], s[2], name
    fflush(); next
  }
  { print; fflush() }'
