#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. Needs no display.
#   1. the formatting check,
#   2. the engine and command-line tests under AddressSanitizer and UBSan, and a short run
#      of every fuzz target,
#   3. the installed tree and the Debian package (with lintian),
#   4. every test program, with the real browser engine, LibreOffice and slapd.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh
scripts/test-sanitizers.sh
scripts/test-install.sh build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900
