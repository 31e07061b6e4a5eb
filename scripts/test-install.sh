#!/usr/bin/env bash
# Installs a built Kvarelin into a temporary prefix and checks the installed tree as a
# user's system would see it, then builds the Debian package and checks it with lintian.
#   scripts/test-install.sh [BUILD-FOLDER]      (default: build/, already built)
# Needs no display. Exits 1 when any check fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
failed=0

# check NAME COMMAND...: runs the command quietly; on failure shows its output.
check() {
    local name=$1
    shift
    if "$@" > "$tmp/output" 2>&1; then
        echo "ok: $name"
    else
        echo "FAILED: $name"
        sed 's/^/    /' "$tmp/output"
        failed=1
    fi
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")

# Installing needs the compressed pages as well as the programs.
cmake --build "$build" --target kvarelin kvarelin-cli kvarelin_compressed_files > "$tmp/build.log" \
    || { cat "$tmp/build.log"; exit 1; }
echo "Installing $build into a temporary prefix"
cmake --install "$build" --prefix "$prefix" --strip > "$tmp/install.log" \
    || { cat "$tmp/install.log"; exit 1; }

app_id=example.kvarelin.Kvarelin
expected=(
    bin/kvarelin
    bin/kvarelin-cli
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/16x16/apps/kvarelin.png
    share/icons/hicolor/32x32/apps/kvarelin.png
    share/icons/hicolor/48x48/apps/kvarelin.png
    share/icons/hicolor/64x64/apps/kvarelin.png
    share/icons/hicolor/128x128/apps/kvarelin.png
    share/icons/hicolor/scalable/apps/kvarelin.svg
    share/man/man1/kvarelin.1.gz
    share/man/man1/kvarelin-cli.1.gz
    share/man/ru/man1/kvarelin.1.gz
    share/man/ru/man1/kvarelin-cli.1.gz
    share/bash-completion/completions/kvarelin-cli
    share/kvarelin/templates/corporate_template.htm
    share/kvarelin/templates/classic_template.htm
    share/kvarelin/templates/compact_template.htm
    share/doc/kvarelin/copyright
    share/doc/kvarelin/changelog.Debian.gz
    share/doc/kvarelin/kvarelin-window.png
    share/doc/kvarelin/examples/kvarelin.conf
    share/doc/kvarelin/examples/kvarelin-logon.desktop
)
missing=()
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || missing+=("$file")
done
check "every file is installed" test ${#missing[@]} -eq 0
[ ${#missing[@]} -eq 0 ] || printf '    missing: %s\n' "${missing[@]}"

# The programs, run from the installed tree. No display: kvarelin-cli goes offscreen
# by itself, the window is told to.
cli="$prefix/bin/kvarelin-cli"
cli_version() {
    local out
    out=$("$cli" --version 2> "$tmp/stderr")
    echo "$out"
    [ "$out" = "kvarelin-cli $version" ] && [ ! -s "$tmp/stderr" ]
}
check "kvarelin-cli --version prints \"kvarelin-cli $version\"" cli_version
cli_help() {
    "$cli" --help > "$tmp/stdout" 2> "$tmp/stderr"
    grep -q '^Usage: kvarelin-cli' "$tmp/stdout" && [ ! -s "$tmp/stderr" ]
}
check "kvarelin-cli --help: usage on standard output, exit 0" cli_help
cli_usage_error() {
    local status=0
    "$cli" --no-such-option > "$tmp/stdout" 2> "$tmp/stderr" || status=$?
    cat "$tmp/stderr"
    [ $status -eq 2 ] && [ -s "$tmp/stderr" ] && [ ! -s "$tmp/stdout" ]
}
check "kvarelin-cli with a wrong argument: message on standard error, exit 2" cli_usage_error
mkdir "$tmp/work"
cli_generate() (
    cd "$tmp/work" \
        && cp "$prefix"/share/kvarelin/templates/*template*.htm . \
        && "$cli" generate --template corporate_template.htm --name "Иванов Иван" \
            --position "Ведущий инженер" --internal 123 \
        && grep -q 'Ведущий инженер' Ivanov_Ivan.htm
)
check "kvarelin-cli generate fills an installed sample template" cli_generate
window_starts() (
    # Started as from the menu in a folder holding the samples; still running after a
    # few seconds means it opened its window (timeout's status 124). On a session bus of
    # its own, as a desktop gives one: without, libdbus may autolaunch one (dbus-x11) that
    # writes into the home folder and outlives the test.
    status=0
    cd "$tmp/work" || exit 1
    QT_QPA_PLATFORM=offscreen dbus-run-session -- timeout 8 "$prefix/bin/kvarelin" || status=$?
    [ $status -eq 124 ]
)
check "kvarelin starts (offscreen)" window_starts
menu_start() (
    # As the menu starts it on a desktop: in the home folder, here an empty one, without
    # APPDATA, the installed tree as /usr/share and an administrator's company template
    # with a picture in the /usr/local/share before it. The window lists the installed
    # templates, previews the first with its picture (pure magenta, counted on a
    # screenshot of a virtual display) and writes nothing into the home folder. The session
    # bus is the desktop's, here a private one that ends with the test.
    home="$tmp/menu/home"
    admin="$tmp/menu/local/share/kvarelin/templates"
    mkdir -p "$home" "$admin" "$tmp/menu/runtime"
    chmod 700 "$tmp/menu/runtime"
    convert -size 200x100 xc:'#ff00ff' "$admin/logo.png" || exit 1
    printf '%s\n' '<html><head><meta charset="utf-8"></head><body>' \
        '<img src="logo.png" width="200" height="100"><p>%username%</p></body></html>' \
        > "$admin/company_template.htm"
    cd "$home" || exit 1
    env -u APPDATA -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" \
        XDG_DATA_DIRS="$tmp/menu/local/share:$prefix/share" XDG_CACHE_HOME="$tmp/menu/cache" \
        XDG_RUNTIME_DIR="$tmp/menu/runtime" KVARELIN="$prefix/bin/kvarelin" SHOT="$tmp/menu/shot.png" \
        dbus-run-session -- xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
            "$KVARELIN" & window=$!
            shown=0
            for attempt in $(seq 30); do
                sleep 2
                import -window root "$SHOT" 2> /dev/null || continue
                shown=$(convert "$SHOT" -fill black +opaque "#ff00ff" -fill white \
                    -opaque "#ff00ff" -format "%[fx:round(mean*w*h)]" info:)
                [ "$shown" -ge 15000 ] && break
            done
            kill $window; wait $window
            echo "picture pixels on the screen: $shown"
            [ "$shown" -ge 15000 ]' || exit 1
    left=$(find "$home" -mindepth 1)
    [ -z "$left" ] || { echo "written into the home folder:"; echo "$left"; exit 1; }
)
check "kvarelin from the menu previews the first installed template, home untouched" menu_start

check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$app_id.desktop"
check "appstreamcli validate --no-net" \
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

render_man() {
    # man -l exits 0 on most troff mistakes; its warnings on standard error are failures.
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" > "$tmp/page" 2> "$tmp/stderr"
    cat "$tmp/stderr"
    [ ! -s "$tmp/stderr" ] && [ "$(wc -l < "$tmp/page")" -gt 20 ]
}
for page in "$prefix"/share/man/man1/*.1.gz "$prefix"/share/man/ru/man1/*.1.gz; do
    check "man -l ${page#"$prefix"/}" render_man "$page"
done

completion="$prefix/share/bash-completion/completions/kvarelin-cli"
check "the completion file is valid bash" bash -n "$completion"
complete_words() {
    # The words offered after "kvarelin-cli $*", with bash-completion's helpers loaded.
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$0"
        COMP_WORDS=(kvarelin-cli "$@"); COMP_CWORD=$#
        COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
        _kvarelin_cli kvarelin-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"' "$completion" "$@" 2> /dev/null
}
completes() {
    if [ ! -f /usr/share/bash-completion/bash_completion ]; then
        echo "bash-completion is not installed"
        return 1
    fi
    local commands generate_options batch_options templates
    commands=$(complete_words '' | sort | tr '\n' ' ')
    generate_options=$(complete_words generate --)
    batch_options=$(complete_words batch --d)
    templates=$(complete_words batch --template "$prefix/share/kvarelin/templates/co")
    echo "commands: $commands"
    echo "generate --<Tab>:" $generate_options
    echo "batch --d<Tab>:" $batch_options
    echo "batch --template .../co<Tab>:" $templates
    [ "$commands" = "batch generate logon " ] \
        && grep -qx -- --extra-mobile <<< "$generate_options" \
        && grep -qx -- --login <<< "$generate_options" \
        && grep -qx -- --no-preview <<< "$generate_options" \
        && grep -qx -- --directory <<< "$batch_options" \
        && [ "$(wc -l <<< "$templates")" -eq 2 ]
}
check "the completion offers the commands and their options" completes

# The Debian package, as cpack builds it from the same install rules.
echo "Building the Debian package"
check "cpack -G DEB" cpack -G DEB -B "$tmp/package" --config "$build/CPackConfig.cmake"
deb=$(find "$tmp/package" -maxdepth 1 -name 'kvarelin_*.deb' | head -n 1)
if [ -z "$deb" ]; then
    echo "FAILED: no package was made"
    exit 1
fi
echo "Package: $(basename "$deb")"
echo "Contents:"
dpkg-deb -c "$deb" | awk '{ printf "    %s %s %9s %s\n", $1, $2, $3, $6 }'
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
has_depends() {
    local package
    for package in libreoffice-writer-nogui libqt6webenginecore6-bin libqt6webenginewidgets6 \
        libqt6widgets6 libcsv3 libldap-2.5-0 fonts-liberation2 fonts-dejavu-core; do
        grep -Eq "(^|[ ,|])$package( |,|$)" <<< "$depends" || { echo "no $package"; return 1; }
    done
}
check "Depends name what the programs need to run" has_depends

# lintian's errors fail the check; its warnings are shown.
lintian_clean() {
    lintian --tag-display-limit 0 "$deb" > "$tmp/lintian" 2>&1 || true
    cat "$tmp/lintian"
    ! grep -q '^E: ' "$tmp/lintian"
}
check "lintian reports no error" lintian_clean
echo "lintian:"
sed 's/^/    /' "$tmp/lintian"

if [ $failed -ne 0 ]; then
    echo "Some install checks failed."
    exit 1
fi
echo "All install checks passed."
