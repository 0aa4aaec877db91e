#!/usr/bin/env bash
# Checks the Debian package that `make deb` built: lintian finds no error, it holds the
# program with its manual page, desktop entry, MIME type, AppStream entry and icon, apt can
# install it with its computed dependencies, and the program it holds runs. A check whose tool
# is missing is skipped with a line saying so (scripts/install-deps.sh installs them all).
set -euo pipefail
deb=${1:?usage: check-package.sh PACKAGE.deb}
failed=0
fail() { echo "package: $*"; failed=1; }
skip() { echo "package: SKIPPED: $*"; }

command -v dpkg-deb >/dev/null || { skip "dpkg-deb is missing (dpkg): nothing checked"; exit 0; }
[ -f "$deb" ] || { echo "package: $deb was not built"; exit 1; }
[ "$(basename "$deb")" = nudgelet_1.00-1_amd64.deb ] || fail "named $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for path in ./usr/bin/nudgelet ./usr/share/man/man1/nudgelet.1.gz \
            ./usr/share/applications/org.nudgelet.Nudgelet.desktop \
            ./usr/share/mime/packages/nudgelet.xml \
            ./usr/share/metainfo/org.nudgelet.Nudgelet.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/nudgelet.svg \
            ./usr/share/nudgelet/DEFAULT.WAV ./usr/share/doc/nudgelet/copyright \
            ./usr/lib/x86_64-linux-gnu/nudgelet/libnudgelet-ical.so \
            ./usr/lib/x86_64-linux-gnu/nudgelet/libnudgelet-net.so \
            ./usr/lib/x86_64-linux-gnu/nudgelet/libnudgelet-secret.so \
            ./usr/lib/x86_64-linux-gnu/nudgelet/libnudgelet-notify.so; do
  grep -qxF "$path" <<<"$contents" || fail "holds no $path"
done

depends=$(dpkg-deb -f "$deb" Depends)
# The program's packed relocations need glibc 2.36.
grep -qF 'libc6 (>= 2.36)' <<<"$depends" || fail "does not depend on libc6 (>= 2.36): $depends"
# The program's own libraries and those its modules link (libical, libcurl, libsecret; gio is
# GLib's).
for package in libqt6widgets6 libglib2.0-0 libregina3 libsndfile1 libasound2 libical3 \
               'libcurl[34][a-z0-9-]*' libsecret-1-0; do
  grep -q "\\b$package\\b" <<<"$depends" || fail "does not depend on $package: $depends"
done

if command -v lintian >/dev/null; then
  lintian --allow-root --fail-on error "$deb" || fail "lintian reports an error"
else
  skip "lintian is missing: the package is not linted"
fi

if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "$(readlink -f "$deb")" >/tmp/nudgelet-apt.$$ 2>&1 ||
    { cat /tmp/nudgelet-apt.$$; fail "apt-get cannot install it"; }
  grep -q '^Inst nudgelet ' /tmp/nudgelet-apt.$$ || { cat /tmp/nudgelet-apt.$$; fail "apt-get would not install it"; }
  rm -f /tmp/nudgelet-apt.$$
else
  skip "apt-get is missing: installing is not tried"
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
version=$(env -u DISPLAY "$root/usr/bin/nudgelet" --version) || fail "nudgelet --version failed"
[ "$version" = "Nudgelet 1.00" ] || fail "nudgelet --version says: $version"
# The installed program opens its modules from /usr/lib/x86_64-linux-gnu/nudgelet/ (here, beside
# the extracted
# bin/): an import and an export go through the iCalendar module.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a@check\r\nSUMMARY:Check\r\nDTSTART:20900104T093000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$root/in.ics"
said=$(env -u DISPLAY "$root/usr/bin/nudgelet" --import "$root/in.ics" "$root/check.cal" 2>&1 &&
       env -u DISPLAY "$root/usr/bin/nudgelet" --export "$root/out.ics" "$root/check.cal" 2>&1) ||
  fail "the installed program's import and export failed: $said"
grep -q 'exported 1 event$' <<<"$said" && grep -q '^UID:a@check' "$root/out.ics" ||
  fail "the installed program's import and export said: $said"
grep -qF 'exec \\"/usr/bin/nudgelet\\"' "$root/usr/share/applications/org.nudgelet.Nudgelet.desktop" ||
  fail "the desktop entry does not start /usr/bin/nudgelet"

if (( failed )); then exit 1; fi
echo "package: $(basename "$deb") passes (depends: $depends)"
