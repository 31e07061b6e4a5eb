#!/usr/bin/env bash
# Installs every Debian package Kvarelin needs to build, test and run.
set -euo pipefail

packages=(
    # Building, and the formatting check
    build-essential cmake clang-format
    qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin libgl-dev libxkbcommon-dev
    libcsv-dev libldap-dev libglib2.0-dev pkg-config
    # The translation catalogues: lupdate and lrelease, and Qt's own texts in Russian
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    # LibreOffice's SDK: the UNO headers and libraries of the helper that keeps it running
    libreoffice-dev
    # Running: the RTF converter and the fonts signatures use
    libreoffice-writer-nogui
    fonts-liberation2 fonts-dejavu-core
    # Testing: a display for screenshots, a directory server, a second RTF reader,
    # sanitizers and fuzzing, and the checks of the installed tree and the package
    xvfb xauth x11-utils xdotool imagemagick time locales
    slapd ldap-utils openssl unrtf
    # the mail programs the signature is given to, and a private D-Bus session for Evolution's
    thunderbird evolution-data-server dbus-daemon
    clang libclang-rt-14-dev
    desktop-file-utils appstream man-db lintian dpkg-dev file bash-completion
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
