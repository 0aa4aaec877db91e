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
            ./usr/share/nudgelet/DEFAULT.WAV ./usr/share/doc/nudgelet/copyright; do
  grep -qxF "$path" <<<"$contents" || fail "holds no $path"
done

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libglib2.0-0 libregina3 libsndfile1 libasound2; do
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
grep -qF 'exec \\"/usr/bin/nudgelet\\"' "$root/usr/share/applications/org.nudgelet.Nudgelet.desktop" ||
  fail "the desktop entry does not start /usr/bin/nudgelet"

if (( failed )); then exit 1; fi
echo "package: $(basename "$deb") passes (depends: $depends)"
