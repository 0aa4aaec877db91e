#!/usr/bin/env bash
# Prints the Debian dependencies, comma-separated, of the shared objects the program opens by
# name at run time: for a library soname (libX.so.N) the dependency its package's shlibs file
# declares, as dpkg-shlibdeps would give for a linked one; for plugin:PATH (a Qt plugin under
# Qt's plugin folder) the package that holds it. Fails, naming what it could not find, when
# an object is not installed from a package.
set -euo pipefail

plugin_dir() {
  local qtpaths
  for qtpaths in qtpaths6 /usr/lib/qt6/bin/qtpaths; do
    if command -v "$qtpaths" >/dev/null 2>&1; then "$qtpaths" --plugin-dir; return; fi
  done
  echo "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/qt6/plugins"
}

owner() {  # the package holding a file, without its architecture
  local package
  local file
  for file in "$1" "$(readlink -f "$1")"; do
    package=$(dpkg-query -S "$file" 2>/dev/null | sed -n '1s/[:,].*//p') || true
    [ -n "$package" ] && break
  done
  [ -n "$package" ] || { echo "no package holds $1" >&2; return 1; }
  echo "$package"
}

libraries=$(ldconfig -p)
depends=()
for object in "$@"; do
  if [[ $object == plugin:* ]]; then
    depends+=("$(owner "$(plugin_dir)/${object#plugin:}")")
    continue
  fi
  path=$(echo "$libraries" | awk -v so="$object" '$1 == so { print $NF; exit }')
  [ -n "$path" ] || { echo "$object is not installed" >&2; exit 1; }
  package=$(owner "$path")
  # libX.so.N: the shlibs line "libX N dependency" of its package.
  name=${object%%.so.*}
  version=${object##*.so.}
  shlibs=$(ls /var/lib/dpkg/info/"$package".shlibs /var/lib/dpkg/info/"$package":*.shlibs 2>/dev/null | head -n1) || true
  line=""
  [ -n "$shlibs" ] && line=$(awk -v n="$name" -v v="$version" '$1 == n && $2 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$shlibs")
  depends+=("${line:-$package}")
done
(IFS=,; echo "${depends[*]}" | sed 's/,/, /g')
