#!/usr/bin/env bash
# Captures what quintor-cli prints for evaluate, every statistic, tips and census on the real
# draw archive, over a set of dates, seeds and options, so that a change meant to keep the output
# can be checked byte for byte against a recording made before it.
#
#   tools/compare_cli.sh record  CLI OUTDIR   # run every case, write one file per case
#   tools/compare_cli.sh compare CLI OUTDIR   # run again and diff against OUTDIR
#
# CLI is a built quintor-cli; the archive is taken from QUINTOR_ARCHIVE_DIR or
# ../shared/data/draws-archive. Census durations ("Dauer", "seconds") are left out: they vary.
set -euo pipefail

mode=${1:?record or compare}
cli=$(realpath "${2:?path to quintor-cli}")
out=${3:?output folder}
here=$(cd "$(dirname "$0")/.." && pwd)
archive=${QUINTOR_ARCHIVE_DIR:-$here/../shared/data/draws-archive}/Lottonumbers_complete.json
[ -f "$archive" ] || { echo "archive missing: $archive" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home"
"$cli" --home "$home" import "$archive" >/dev/null

# Tip lines for evaluate and tippverteilung: plain tips, a full system, a reduced system, lot codes.
printf '%s\r\n' \
    "03,11,17,20,01,02:Normal:S7" "05,12,19,27,33,41:Normal" "01,02,03,04,05,06:Normal:S6" \
    "07,14,21,28,35,42,49:007" "03,11,17,28,36,01,02,04:008" \
    "02,09,16,23,30,37,44,45,46,47:610" "" "13,14,15,16,17,18:Normal" > "$work/tips.txt"

run() {  # name, then the arguments of quintor-cli
    local name=$1; shift
    { "$cli" --home "$home" "$@" 2>&1; echo "exit $?"; } \
        | grep -v '^Dauer: ' | sed -E 's/"seconds": ?[0-9.eE+-]+,? ?//' > "$work/out/$name" || true
}

mkdir -p "$work/out"
for date in 05.04.2025 02.04.2025 20.12.2000 03.01.2026; do
    d=${date//./}
    run "evaluate-$d" evaluate --date "$date" "$work/tips.txt"
    run "evaluate-$d-json" evaluate --date "$date" --per-tip 6 --lot '0004567;1234560' --spiel77 --super6 --json "$work/tips.txt"
    run "evaluate-$d-system" evaluate --date "$date" --system VEW:610 "$work/tips.txt"
done

for stat in zahlen quersummen paare dreier vierer ausstehende superzahl superzahl-ausstehend \
            primzahlen ungerade gerade; do
    run "stats-$stat" stats "$stat" --date 22.07.2026
    run "stats-$stat-sa" stats "$stat" --date 01.03.2020 --start 01.01.2010 --days sa
    run "stats-$stat-mi" stats "$stat" --date 01.03.2020 --start 01.01.1990 --days mi
done
for stat in super6 spiel77; do
    for pos in 1 3 6 7; do
        run "stats-$stat-$pos" stats "$stat" --date 22.07.2026 --pos "$pos"
        run "stats-$stat-$pos-wieoft" stats "$stat" --date 22.07.2026 --pos "$pos" --view wieoft --start 01.01.2015
    done
done
run stats-tippverteilung stats tippverteilung "$work/tips.txt"

# Options named by their stored keys; each set differs from the defaults in several ways.
optionsets=(
    ""
    "--set UpDown9=4 --set UpDown18=8"
    "--set UpDown9=3 --set UpDown18=10 --set ComboBox1=VEW:610"
    "--set UpDown9=2 --set UpDown18=7 --set ComboBox1=Vollsystem"
    "--set Chekcbox1=1 --set Chekcbox2=1 --set Chekcbox6=1 --set Chekcbox8=1 --set Chekcbox22=1 --set Chekcbox25=1"
    "--set Chekcbox14=0 --set Chekcbox10=0 --set Chekcbox19=1 --set Chekcbox32=1 --set Chekcbox33=1 --set Chekcbox37=1"
    "--set CheckBox16=0 --set UpDown2=90 --set UpDown15=200 --set UpDown3=2 --set UpDown1=1"
    "--set Chekcbox7=1 --set Chekcbox26=1 --set UpDown17=3 --set UpDown16=1 --set RadioGroup1=2 --set RadioGroup2=1"
    "--set Chekcbox15=1 --set Chekcbox11=1 --set Chekcbox12=1 --set Chekcbox13=1 --set UpDown12=20 --set UpDown13=40"
    "--set Chekcbox9=0 --set Chekcbox30=0 --set Chekcbox31=0 --set Chekcbox18=0 --set Chekcbox38=0 --set UpDown24=3"
    "--set Chekcbox34=1 --set UpDown19=3 --set UpDown21=4 --set UpDown22=20 --set UpDown20=10 --set UpDown23=3"
)
i=0
for opts in "${optionsets[@]}"; do
    i=$((i + 1))
    # shellcheck disable=SC2086
    run "census-$i" census --date 22.07.2026 --start 02.04.2005 $opts
    if [ "$i" -le 2 ]; then  # a census takes seconds: the JSON form for two sets only
        # shellcheck disable=SC2086
        run "census-$i-json" census --date 01.03.2020 --start 01.01.2012 --json $opts
    fi
    for seed in 1 4711; do
        # shellcheck disable=SC2086
        run "tips-$i-$seed" tips --seed "$seed" --date 22.07.2026 --set UpDown7=3 $opts
    done
    # shellcheck disable=SC2086
    run "tips-$i-json" tips --seed 99 --date 01.03.2020 --start 01.01.2012 --set UpDown7=3 --existing "$work/tips.txt" --json $opts
done

case $mode in
    record)
        rm -rf "$out"; mkdir -p "$out"; cp "$work/out/"* "$out/"
        echo "recorded $(ls "$out" | wc -l) cases in $out" ;;
    compare)
        if diff -r "$out" "$work/out"; then echo "identical: $(ls "$out" | wc -l) cases"
        else echo "DIFFERENT" >&2; exit 1; fi ;;
    *) echo "record or compare" >&2; exit 2 ;;
esac
