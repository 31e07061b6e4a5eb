#!/usr/bin/env bash
# Makes the README's picture of the window: starts the built program on a virtual display
# in a folder holding the sample templates, types a person's details, clicks the save icon
# and photographs the window with the filled preview.
#   docs/screenshot.sh [BUILD-FOLDER] [OUTPUT.png]   (defaults: build/, docs/kvarelin-window.png)
# Needs xvfb, xdotool and imagemagick (scripts/install-deps.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
self="$root/docs/$(basename "$0")"

if [ "${1:-}" = --on-display ]; then
    program=$2
    output=$3
    "$program" &
    pid=$!
    trap 'kill "$pid" 2> /dev/null || true' EXIT
    window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Кварелин' | head -n 1)
    sleep 3  # the first preview and the template list
    # The full name has the focus when the window opens; the fields follow in tab order.
    # Letters missing from the keyboard map are typed by remapping a key for each, which
    # the program must see before the next one: hence the slow typing.
    type_field() {
        xdotool key ctrl+a BackSpace
        xdotool type --delay 150 "$1"
        xdotool key Tab
    }
    for text in "Иванов Иван Петрович" "Ведущий инженер" "123" "ivanov@sv-logistika.ru" \
        "9123456789"; do
        type_field "$text"
    done
    # Past the second number's box and field and «Сгенерировать файлы подписи», which stays
    # off: the picture shows the preview, and no signature folder is needed.
    xdotool key Tab Tab Tab ctrl+a
    xdotool type --delay 20 corporate_template.htm
    xdotool key Home
    # The save icon, at (9, 248) in the group box, 32 pixels square, 5 pixels in.
    xdotool mousemove --window "$window" 30 269 click 1
    sleep 5  # the preview loads
    xdotool mousemove 0 0
    import -window "$window" "$output"
    exit 0
fi

build="$(cd "${1:-$root/build}" && pwd)"
output="$(realpath -m "${2:-$root/docs/kvarelin-window.png}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/templates/*template*.htm "$work/"
mkdir -p "$work/appdata/Microsoft/Signatures" "$work/home"
cd "$work"
APPDATA="$work/appdata" HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" \
    xvfb-run -a -s '-screen 0 1280x800x24' "$self" --on-display "$build/kvarelin" "$output"
echo "Wrote $output ($(identify -format '%wx%h' "$output"))"
