#!/usr/bin/env bash
# Checks that every #include runs down the floors of the house, never up or sideways:
#   app -> remind -> edit -> view -> todo -> common -> model
# with resources and the window layer's API (platform/pm*.h) below every floor of windows.
# model/ is pure data and text; platform/core knows no Qt; only platform/ includes Qt, the
# REXX interpreter, libsndfile or ALSA; only ical/, the iCalendar room over model/, includes
# libical; only net/ includes libcurl, only secret/ libsecret (the sync's rooms, under sync/).
# Prints each include that breaks a rule; exits 1 if any.
set -uo pipefail
cd "$(dirname "$0")/.."

# Folders each folder may include from, besides itself.
declare -A ALLOWED=(
  [model]=""
  [common]="model platform resources"
  [todo]="common model platform resources"
  [view]="todo common model platform resources"
  [edit]="todo common model platform resources"
  [remind]="edit todo common model platform resources"
  [app]="remind edit view todo common sync ical net secret model platform resources"
  [sync]="ical net secret model"
  [ical]="model"
  [net]=""
  [secret]=""
  [resources]="platform"
)
# External headers that only platform/ may include; GLib's gio only its notification room.
FOREIGN='^(Q[A-Za-z]*|qt[a-z]*/.*|rexxsaa\.h|sndfile\.h|alsa/.*|gio/.*|glib\.h|glib/.*)$'
GIO='^gio/.*$'
# libical's headers, which only ical/ may include.
ICAL_FOREIGN='^libical/'
# The rooms of the sync: each outside library known in one folder only.
declare -A ROOM_OF=([curl]=net [libsecret]=secret)

FOLDERS=(model ical net secret sync common todo view edit remind app resources platform)
# The sources of those folders: git's list in a checkout, every file otherwise.
sources() {
  { git ls-files -co --exclude-standard -- "${FOLDERS[@]}" 2>/dev/null ||
      find "${FOLDERS[@]}" -type f; } | grep -E '\.(h|cpp|c)$'
}

broken=0
report() { echo "layering: $1"; broken=1; }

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
    if [[ -n $room && $folder != "$room" && $folder != platform ]]; then
      report "$where: only $room/ includes $top"
      continue
    fi
    if [[ $header =~ $GIO && $file != platform/notify/* ]]; then
      report "$where: only platform/notify/ includes gio"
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
    if [[ $folder == model || $folder == net || $folder == secret ]]; then
      report "$where: $folder/ includes nothing of the program's"
    elif [[ " ${ALLOWED[$folder]} " != *" $top "* ]]; then
      report "$where: $folder/ may include only from: ${ALLOWED[$folder]}"
    fi
  done < <(grep -n '#[[:space:]]*include' "$file")
done < <(sources)

if (( broken )); then exit 1; fi
echo "layering: every include runs down the floors"
