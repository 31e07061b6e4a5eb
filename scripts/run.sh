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

# As on a user's desktop: without APPDATA the signature set goes to
# ~/.local/share/kvarelin/signatures/ and reaches Thunderbird and Evolution.
cd "$root/templates"
exec "$root/build/kvarelin"
