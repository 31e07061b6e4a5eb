#!/usr/bin/env bash
# Regenerates the PNG icons in this folder from their SVG sources.
# Needs rsvg-convert (Debian/Ubuntu package librsvg2-bin). The PNGs are
# committed, so the build itself does not depend on this script.
set -euo pipefail
cd "$(dirname "$0")"

command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found (install librsvg2-bin)" >&2; exit 1; }

# 16 px uses a simplified, pixel-aligned drawing; larger sizes use the full one.
rsvg-convert -w 16 -h 16 kvarelin-16.svg -o kvarelin-16.png
for size in 32 48 64 128; do
    rsvg-convert -w "$size" -h "$size" kvarelin.svg -o "kvarelin-$size.png"
done

rsvg-convert -w 32 -h 32 save.svg -o save.png

echo "Icons rendered in $(pwd)"
