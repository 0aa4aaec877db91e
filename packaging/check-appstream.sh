#!/usr/bin/env bash
# Checks the desktop files an installation holds: the AppStream entry passes
# `appstreamcli validate --no-net` and names the desktop entry it launches, which exists and
# passes desktop-file-validate, and the MIME type it provides is the one installed. Installs
# the build tree given (build/release) into a temporary prefix first. A check whose tool is
# missing is skipped with a line saying so (scripts/install-deps.sh installs them all).
set -euo pipefail
build=${1:?usage: check-appstream.sh BUILD-DIRECTORY}
id=org.nudgelet.Nudgelet
failed=0
fail() { echo "appstream: $*"; failed=1; }
skip() { echo "appstream: SKIPPED: $*"; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
desktop=$root/usr/share/applications/$id.desktop
[ -f "$metainfo" ] || fail "no $id.metainfo.xml installed"
[ -f "$desktop" ] || fail "no $id.desktop installed"
(( failed )) && exit 1

grep -q "<id>$id</id>" "$metainfo" || fail "the component id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the entry does not launch $id.desktop"
mime=$(sed -n 's/.*<mediatype>\(.*\)<\/mediatype>.*/\1/p' "$metainfo")
grep -q "type=\"$mime\"" "$root/usr/share/mime/packages/nudgelet.xml" ||
  fail "the MIME type it provides ($mime) is not installed"
grep -q "^MimeType=$mime;" "$desktop" || fail "the desktop entry does not open $mime"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate fails"
  appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree fails"
else
  skip "appstreamcli is missing (appstream): the AppStream entry is not validated"
fi
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate fails"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
else
  skip "desktop-file-validate is missing (desktop-file-utils): the desktop entry is not validated"
fi

if (( failed )); then exit 1; fi
echo "appstream: $id passes"
