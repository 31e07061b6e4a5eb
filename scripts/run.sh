#!/usr/bin/env bash
# Installs what is needed, builds, and starts Kvarelin on the sample templates.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh
scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'TXT'
Kvarelin is built (build/kvarelin), but it is a desktop program and needs a display,
and none is set (DISPLAY is empty). Start it from a desktop session, or give it a
virtual display, for example:
    xvfb-run -a -s '-screen 0 1280x800x24' scripts/run.sh
(xvfb-run comes with the Debian package xvfb, which scripts/install-deps.sh installs.)
TXT
    exit 1
fi

if [ -z "${APPDATA:-}" ]; then
    export APPDATA="$root/demo/appdata"
    mkdir -p "$APPDATA/Microsoft/Signatures"
    echo "APPDATA is not set: for this run the signature folder is $APPDATA/Microsoft/Signatures/"
fi

# One sample template is in Windows-1251, the code set of Russian Windows. Text without a
# byte-order mark is read in the locale's code set, so the demo runs with that one.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.cp1251$' && [ "$(id -u)" -eq 0 ]; then
    localedef -i ru_RU -f CP1251 ru_RU.CP1251 2>/dev/null || true
fi
cp1251_locale=$(locale -a 2>/dev/null | grep -i '^ru_RU\.cp1251$' | head -n 1 || true)
if [ -n "$cp1251_locale" ]; then
    export LC_CTYPE="$cp1251_locale"
    echo "Templates without a byte-order mark are read as Windows-1251 (LC_CTYPE=$LC_CTYPE)."
fi

cd "$root/templates"
exec "$root/build/kvarelin"
