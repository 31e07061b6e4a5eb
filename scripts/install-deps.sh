#!/usr/bin/env bash
# Installs every Debian package Kvarelin needs to build, test and run.
set -euo pipefail

packages=(
    build-essential cmake
    qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin libgl-dev libxkbcommon-dev
    libcsv-dev
    libreoffice-writer-nogui
    fonts-liberation2 fonts-dejavu-core
    xvfb xauth x11-utils imagemagick time
    locales
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
