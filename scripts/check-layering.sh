#!/usr/bin/env bash
# Checks that every #include runs down the floors of the house, never up or sideways. The floors
# are the build's: a folder may include from the folders whose libraries it links, as the
# build writes them to floors.txt in its build directory ("folder: the folders it links"):
#   scripts/check-layering.sh [build/release/floors.txt]
# doc/architecture.md's table of who may include what is checked against the same list.
# model/ is pure data and text; platform/core knows no Qt; only platform/ includes Qt, the
# REXX interpreter, libsndfile or ALSA; only ical/, the iCalendar room over model/, includes
# libical. Prints each include that breaks a rule and each row of the doc that differs; exits 1
# if any.
set -uo pipefail
cd "$(dirname "$0")/.."
FLOORS=${1:-build/release/floors.txt}
if [[ ! -r $FLOORS ]]; then
  echo "layering: no $FLOORS: configure a build first (cmake --preset release)"
  exit 1
fi

broken=0
report() { echo "layering: $1"; broken=1; }

# Folders each folder may include from, besides itself.
declare -A ALLOWED=()
while IFS= read -r line; do
  [[ $line == *:* ]] || continue
  folder=${line%%:*}
  read -ra linked <<<"${line#*:}"
  ALLOWED[$folder]="${linked[*]}"
done <"$FLOORS"

# The doc's table, "| `folder/` | `a/`, `b/` ... |": the folders named in a row's second column,
# the row's own folder aside, must be the ones the build links.
DOC=doc/architecture.md
declare -A DOCUMENTED=()
while IFS= read -r line; do
  if [[ $line =~ ^\|[[:space:]]*\`([a-z]+)/\`[[:space:]]*\|(.*)\|[[:space:]]*$ ]]; then
    folder=${BASH_REMATCH[1]}
    [[ -n ${ALLOWED[$folder]+x} ]] || continue
    named=$(grep -oE '`[a-z]+/`' <<<"${BASH_REMATCH[2]}" | tr -d '`/' | grep -vx "$folder" |
            sort -u | xargs)
    linked=$(tr ' ' '\n' <<<"${ALLOWED[$folder]}" | grep . | sort -u | xargs)
    DOCUMENTED[$folder]=1
    if [[ $named != "$linked" ]]; then
      report "$DOC: $folder/ may include ${named:-nothing else}, but links ${linked:-nothing}"
    fi
  fi
done <"$DOC"
for folder in "${!ALLOWED[@]}"; do
  [[ -n ${DOCUMENTED[$folder]+x} ]] || report "$DOC: no row for $folder/ in the table"
done

# External headers that only platform/ may include; GLib's gio only its notification room.
FOREIGN='^(Q[A-Za-z]*|qt[a-z]*/.*|rexxsaa\.h|sndfile\.h|alsa/.*|gio/.*|glib\.h|glib/.*)$'
GIO='^gio/.*$'
# libical's headers, which only ical/ may include.
ICAL_FOREIGN='^libical/'
# The sync's rooms: libcurl only in net/, libsecret only in secret/.
declare -A ROOM_OF=([curl]=net [libsecret]=secret)

FOLDERS=("${!ALLOWED[@]}" platform)
# The sources of those folders: git's list in a checkout, every file otherwise.
sources() {
  { git ls-files -co --exclude-standard -- "${FOLDERS[@]}" 2>/dev/null ||
      find "${FOLDERS[@]}" -type f; } | grep -E '\.(h|cpp|c)$'
}

while IFS= read -r file; do
  folder=${file%%/*}
  while IFS= read -r line; do
    number=${line%%:*}
    text=${line#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]]; then
      header=${BASH_REMATCH[1]}
    else
      continue
    fi
    where="$file:$number includes $header"
    top=${header%%/*}
    if [[ $folder != platform && $header =~ $FOREIGN ]]; then
      report "$where: only platform/ includes Qt, REXX, libsndfile or ALSA"
      continue
    fi
    if [[ $folder != ical && $header =~ $ICAL_FOREIGN ]]; then
      report "$where: only ical/ includes libical"
      continue
    fi
    room=${ROOM_OF[$top]-}
    if [[ -n $room && $folder != "$room" ]]; then
      report "$where: only $room/ includes $top"
      continue
    fi
    if [[ $header =~ $GIO && $file != platform/notify/* ]]; then
      report "$where: only platform/notify/ includes gio"
      continue
    fi
    # A room's door is linked into every start: its library stays in the room's module.
    if [[ $file == *_door.cpp && ( $header =~ $FOREIGN || $header =~ $ICAL_FOREIGN ||
                                   -n ${ROOM_OF[$top]-} ) ]]; then
      report "$where: a door includes nothing of its room's library, which only its module links"
      continue
    fi
    if [[ $text == *\<dlfcn.h\>* && $file != platform/* ]]; then
      report "$where: modules are opened by the layer's loader (platform/pm_module.h)"
      continue
    fi
    if [[ $folder == platform ]]; then
      if [[ $file == platform/core/* && $header =~ ^Q ]]; then
        report "$where: the window layer's core includes no Qt"
      fi
      if [[ $text == *\"* && -n ${ALLOWED[$top]+x} ]]; then
        report "$where: the window layer includes nothing of the program"
      fi
      continue
    fi
    [[ $text == *\"* ]] || continue            # a system header
    [[ $top == "$folder" ]] && continue
    [[ -n ${ALLOWED[$top]+x} || $top == platform ]] || continue   # not one of our folders
    if [[ " ${ALLOWED[$folder]} " != *" $top "* ]]; then
      report "$where: $folder/ links only: ${ALLOWED[$folder]:-nothing of ours}"
    fi
  done < <(grep -n '#[[:space:]]*include' "$file")
done < <(sources)

if (( broken )); then exit 1; fi
echo "layering: every include runs down the floors"
