#!/usr/bin/env bash
# First uses of tarvo-q9x under Xvfb with openbox, from the input to the screen settled (the last
# damage before 300 ms of quiet): each action below is done on a fresh start, then done again at
# once (the "second" columns), first with an empty picture cache, then on a new start with fresh
# data and settings folders but the cache that first start left (the "filled" columns). Prints the
# median of RUNS fresh starts each (5 unless set), in milliseconds.
#   settings  g ON opens the settings window           about   File > About...
#   small, medium, large, maximum  the View sizes (Ctrl+1, Ctrl+2, Ctrl+3, View > Maximum Size)
#   corner    the first new size of a corner drag      memory  View > Memory Content (Ctrl+M)
#   tape      View > Paper Tape (Ctrl+T) with 100,000 rows in PaperData.txt
#   clicks    the first key with clicks on             speech  the first key with speech on
# BASELINE=<dir> runs another build's program in the same runs; ACTIONS="..." picks actions.
# Usage: bench/startup/first_use.sh [build-dir]      (default: build; a Release build is meant)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${RUNS:-5}
actions=(${ACTIONS:-settings about small medium large maximum corner memory tape clicks speech})

if [[ -z ${TARVO_BENCH_UNDER_XVFB:-} ]]; then
    export TARVO_BENCH_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 3000x2000x24" "$0" "$build"
fi

first_use=$build/bench/startup/first_use
programs=("$build/tarvo-q9x")
names=(tarvo-q9x)
if [[ -n ${BASELINE:-} ]]; then
    programs+=("$(cd "$BASELINE" && pwd)/tarvo-q9x")
    names+=(baseline)
fi
for p in "$first_use" "${programs[@]}"; do
    [[ -x $p ]] || { echo "missing $p (build the targets first; XTest: package libxtst-dev)" >&2; exit 2; }
done

work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb
sleep 1

# seed <support folder> <action>: what the action needs in the folder before the start.
seed() {
    mkdir -p "$1"
    case $2 in
    small) echo '{"WScale":0.5}' >"$1/Settings.txt" ;;
    speech) echo '{"SPEAK":true}' >"$1/Settings.txt" ;;
    clicks) echo '{"BCLK":true}' >"$1/Settings.txt" ;;
    tape) awk 'BEGIN { for (i = 0; i < 100000; i++) printf "%d ENTER\t %d.00\n", i % 1000, i % 97 }' >"$1/PaperData.txt" ;;
    esac
}

# run <program> <name> <action> <cache state> <folder>
run() {
    export XDG_DATA_HOME=$5/data-$4 XDG_CONFIG_HOME=$5/config-$4 XDG_CACHE_HOME=$5/cache
    seed "$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X" "$3"
    local what=$3
    [[ $what == clicks || $what == speech ]] && what=key
    local out
    out=$("$first_use" "$what" "$1" 2>"$work/err.txt") || { echo "$2 $3 ($4, run $i): $(cat "$work/err.txt")" >&2; exit 1; }
    read -r first second <<<"$out"
    echo "$first" >>"$work/$2.$3.$4.first"
    echo "$second" >>"$work/$2.$3.$4.second"
}

for ((i = 1; i <= runs; i++)); do
    for action in "${actions[@]}"; do
        for k in "${!programs[@]}"; do
            folder=$work/$i-$action-${names[$k]}
            run "${programs[$k]}" "${names[$k]}" "$action" empty "$folder"
            run "${programs[$k]}" "${names[$k]}" "$action" filled "$folder"
            rm -rf "$folder"
        done
    done
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
echo "ms from the input to the screen settled, median of $runs fresh starts under Xvfb with openbox"
printf '%-10s %-10s %12s %12s %12s %12s\n' program action "empty 1st" "empty 2nd" "filled 1st" "filled 2nd"
for name in "${names[@]}"; do
    for action in "${actions[@]}"; do
        printf '%-10s %-10s %12s %12s %12s %12s\n' "$name" "$action" \
            "$(median "$work/$name.$action.empty.first")" "$(median "$work/$name.$action.empty.second")" \
            "$(median "$work/$name.$action.filled.first")" "$(median "$work/$name.$action.filled.second")"
    done
done
echo "goal: every first use within 100 ms"
