#!/usr/bin/env bash
# Installs the Debian packages that the program, its tests and its benchmarks need.
# Runs apt-get update only when something is missing; never prompts.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  libregina3-dev regina-rexx
  libical-dev python3-icalendar
  libsndfile1-dev libasound2-dev libxcb1-dev libglib2.0-dev libxdamage-dev libxtst-dev
  xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils openbox imagemagick fonts-dejavu-core faketime
  dbus-daemon at-spi2-core python3-pyatspi python3-gi libglib2.0-bin
  desktop-file-utils appstream lintian dpkg-dev file
  libcurl4-openssl-dev libsecret-1-dev radicale python3-caldav openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
