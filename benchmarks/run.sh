#!/usr/bin/env bash
# Builds Kvarelin and prints its speed figures. Needs no display (it starts Xvfb).
#   kvarelin-bench: the window's click, plain text, first click and start, the real
#   window's click by step, a 1,000-person batch with its memory and its stages, each
#   beside the way it was done before; then a
#   1,000-row kvarelin-cli batch beside the same 1,000 people read from a local slapd, and
#   beside 10 single runs.
#   --before-build DIR: the real window's click and the 1,000-person batch beside
#   DIR/kvarelin and DIR/kvarelin-cli, an older build, taking turns.
#   --people 10000,100000: instead of all that, batches of that many generated people, each
#   watched as it goes: time per person by tenths, peak memory of the process tree. A
#   hundred thousand people take half an hour and more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
people=
bench_options=()
while (($#)); do
    case $1 in
    --people) people=$2; shift 2 ;;
    --before-build) bench_options+=(--before-build "$(realpath "$2")"); shift 2 ;;
    *) echo "usage: $0 [--before-build DIR] [--people N,N...]" >&2; exit 2 ;;
    esac
done
cd "$root"
scripts/install-deps.sh
scripts/build.sh >/dev/null

if [[ -n $people ]]; then
    QT_QPA_PLATFORM=offscreen build/kvarelin-bench --people "$people" 2>/dev/null
    exit
fi

echo "== kvarelin-bench =="
# The window is timed on a display, a virtual one, with a session bus of its own.
xvfb-run -a -s '-screen 0 1280x800x24' dbus-run-session -- \
    build/kvarelin-bench "${bench_options[@]}" 2>/dev/null

# The command line: a staff list of 1,000 people through one batch, against single runs.
work=$(mktemp -d)
slapd_pid=
trap '[[ -n $slapd_pid ]] && kill "$slapd_pid"; rm -rf "$work"' EXIT
rows=1000
{
    printf '\xEF\xBB\xBFФИО;Должность;E-mail;Внутренний;Мобильный;Дополнительный\n'
    for ((i = 0; i < rows; i++)); do
        printf 'Сотрудник Номер %d;Специалист;user%d@example.ru;%03d;8 912 %03d-%02d-%02d;\n' \
            "$i" "$i" $((100 + i % 900)) $((i % 1000)) $((i % 100)) $((i * 7 % 100))
    done
} > "$work/staff.csv"

# The same people in a directory: slapd with an mdb database of its own on a free loopback
# port, Active Directory's ipPhone beside inetOrgPerson's attributes.
mkdir -p "$work/slapd/db"
cat > "$work/slapd/activedirectory.schema" <<'SCHEMA'
attributetype ( 1.2.840.113556.1.4.721 NAME 'ipPhone'
  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )
attributetype ( 1.2.840.113556.1.4.647 NAME 'otherMobile'
  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )
SCHEMA
cat > "$work/slapd/slapd.conf" <<CONF
include /etc/ldap/schema/core.schema
include /etc/ldap/schema/cosine.schema
include /etc/ldap/schema/inetorgperson.schema
include /etc/ldap/schema/nis.schema
include $work/slapd/activedirectory.schema
modulepath /usr/lib/ldap
moduleload back_mdb
pidfile $work/slapd/slapd.pid
database mdb
suffix "dc=example,dc=ru"
directory $work/slapd/db
maxsize 268435456
# As in Active Directory, more people than fit one page: pages of 500, read to the end.
limits * size.soft=500 size.hard=500 size.pr=500 size.prtotal=unlimited
access to * by * read
CONF
{
    printf 'dn: dc=example,dc=ru\nobjectClass: dcObject\nobjectClass: organization\n'
    printf 'dc: example\no: Example\n\n'
    printf 'dn: ou=people,dc=example,dc=ru\nobjectClass: organizationalUnit\nou: people\n\n'
    for ((i = 0; i < rows; i++)); do
        printf 'dn: uid=user%d,ou=people,dc=example,dc=ru\n' "$i"
        printf 'objectClass: inetOrgPerson\nobjectClass: extensibleObject\nuid: user%d\n' "$i"
        printf 'cn: Сотрудник Номер %d\nsn: Сотрудник\ndisplayName: Сотрудник Номер %d\n' "$i" "$i"
        printf 'title: Специалист\nmail: user%d@example.ru\nipPhone: %03d\n' \
            "$i" $((100 + i % 900))
        printf 'mobile: 8 912 %03d-%02d-%02d\n\n' $((i % 1000)) $((i % 100)) $((i * 7 % 100))
    done
} > "$work/slapd/people.ldif"
/usr/sbin/slapadd -q -f "$work/slapd/slapd.conf" -l "$work/slapd/people.ldif"
port=38900
while (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; do port=$((port + 1)); done
/usr/sbin/slapd -h "ldap://127.0.0.1:$port/" -f "$work/slapd/slapd.conf" -d 0 > /dev/null 2>&1 &
slapd_pid=$!
for ((i = 0; i < 100; i++)); do
    (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null && break
    sleep 0.1
done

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
printf 'the same %d people from a local slapd:    %s\n' "$rows" \
    "$(seconds_and_peak build/kvarelin-cli batch --directory "ldap://127.0.0.1:$port" \
        --base ou=people,dc=example,dc=ru --page-size 500 \
        --template templates/corporate_template.htm --out "$work/directory")"
printf '  the search alone (ldapsearch):            %s\n' \
    "$(seconds_and_peak ldapsearch -x -LLL -H "ldap://127.0.0.1:$port" -E pr=500/noprompt \
        -b ou=people,dc=example,dc=ru '(&(objectClass=person)(displayName=*))')"
differing=0
for file in "$work/batch"/*.htm "$work/batch"/*.txt; do
    cmp -s "$file" "$work/directory/${file##*/}" || differing=$((differing + 1))
done
printf '  .htm and .txt files unlike the CSV batch'"'"'s: %d\n' "$differing"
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
