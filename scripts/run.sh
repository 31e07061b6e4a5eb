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

cd "$root/templates"
exec "$root/build/kvarelin"
