#!/usr/bin/env bash
# Builds Kvarelin and prints its speed figures. Needs no display.
#   prints the window's generation run, plain text and signature set on the sample
#   templates, then a 1,000-row kvarelin-cli batch beside 10 single runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/build.sh >/dev/null

echo "== Generation run on the sample templates =="
QT_QPA_PLATFORM=offscreen build/kvarelin-bench 2>/dev/null

# The command line: a staff list of 1,000 people through one batch, against single runs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=1000
{
    printf '\xEF\xBB\xBFФИО;Должность;E-mail;Внутренний;Мобильный;Дополнительный\n'
    for ((i = 0; i < rows; i++)); do
        printf 'Сотрудник Номер %d;Специалист;user%d@example.ru;%03d;8 912 %03d-%02d-%02d;\n' \
            "$i" "$i" $((100 + i % 900)) $((i % 1000)) $((i % 100)) $((i * 7 % 100))
    done
} > "$work/staff.csv"

seconds_and_peak() {  # runs a command, prints "<wall seconds> s, peak <MiB> MiB"
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null 2> "$work/stderr" \
        || { cat "$work/stderr" >&2; return 1; }
    awk '{ printf "%.2f s, peak %.0f MiB", $1, $2 / 1024 }' "$work/time"
}

export QT_QPA_PLATFORM=offscreen
echo
echo "== kvarelin-cli on corporate_template.htm (peak: the largest single process) =="
printf 'batch of %d rows with the signature set:  %s\n' "$rows" \
    "$(seconds_and_peak build/kvarelin-cli batch "$work/staff.csv" \
        --template templates/corporate_template.htm --out "$work/batch")"
batch_seconds=$(awk '{ print $1 }' "$work/time")
mkdir -p "$work/single"
single_runs() {
    for ((i = 0; i < 10; i++)); do
        (cd "$work" && "$root/build/kvarelin-cli" generate \
            --template "$root/templates/corporate_template.htm" --name "Сотрудник $i" \
            --files --no-open --signature-folder "$work/single")
    done
}
export -f single_runs
export work root
printf '10 single generate --files runs:          %s\n' "$(seconds_and_peak bash -c single_runs)"
awk -v b="$batch_seconds" -v r="$rows" '{
    printf "per row: batch %.1f ms, single runs %.1f ms\n", b * 1000 / r, $1 * 1000 / 10 }' "$work/time"
