#!/usr/bin/env bash
# Builds Kvarelin and prints its speed figures. Needs no display.
#   benchmarks/run.sh           the window's generation run, plain text, signature set
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/build.sh >/dev/null

echo "== Generation run on the sample templates =="
QT_QPA_PLATFORM=offscreen build/kvarelin-bench 2>/dev/null
