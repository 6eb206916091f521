#!/usr/bin/env bash
# Start-up to the first shown frame and peak memory of tarvo-q9x beside a bare Qt Widgets
# window, under Xvfb: the median of RUNS runs each (20 unless set), runs interleaved.
# Each run starts on a fresh data folder, lives LINGER_MS after its first frame (1000 unless
# set) and is then closed through its window, as a user would.
# TAPE_ROWS=n adds two more starts of tarvo-q9x to each run, both with the tape shown: one
# with an empty tape, one with n rows seeded into its PaperData.txt; their ratio is the tape's cost.
# Usage: bench/startup/measure.sh [build-dir]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${RUNS:-20}
linger=${LINGER_MS:-1000}

if [[ -z ${TARVO_BENCH_UNDER_XVFB:-} ]]; then
    export TARVO_BENCH_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 3000x2000x24" "$0" "$build"
fi

first_frame=$build/bench/startup/first_frame
programs=("$build/bench/startup/bare_qt_window" "$build/tarvo-q9x")
for p in /usr/bin/time "$first_frame" "${programs[@]}"; do
    [[ -x $p ]] || { echo "missing $p (build the targets first; GNU time: package 'time')" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb
if [[ -n ${TAPE_ROWS:-} ]]; then
    for n in 0 "$TAPE_ROWS"; do
        ln -sf "$build/tarvo-q9x" "$work/tarvo-q9x+tape$n"
        programs+=("$work/tarvo-q9x+tape$n")
    done
fi
seed_tape() { # <support folder> <rows>
    mkdir -p "$1"
    echo '{"WTape":true}' >"$1/Settings.txt"
    awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "%d ENTER\t %d.00\n", i % 1000, i % 97 }' >"$1/PaperData.txt"
}

for ((i = 1; i <= runs; i++)); do
    for p in "${programs[@]}"; do
        name=$(basename "$p")
        export XDG_DATA_HOME=$work/data-$name-$i XDG_CONFIG_HOME=$work/config-$name-$i
        [[ $name == tarvo-q9x+tape* ]] && seed_tape "$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X" "${name#tarvo-q9x+tape}"
        "$first_frame" "$linger" /usr/bin/time -v -o "$work/time.txt" "$p" >"$work/frame.txt" 2>/dev/null ||
            { echo "$name: no frame or no clean close (run $i)" >&2; exit 1; }
        read -r frame _ <"$work/frame.txt"
        rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
        echo "$frame" >>"$work/$name.ms"
        echo "$rss" >>"$work/$name.kb"
    done
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
bare_ms=$(median "$work/bare_qt_window.ms") app_ms=$(median "$work/tarvo-q9x.ms")
bare_kb=$(median "$work/bare_qt_window.kb") app_kb=$(median "$work/tarvo-q9x.kb")
echo "median of $runs runs under Xvfb"
printf '%-16s %10s %12s\n' program "frame (ms)" "peak RSS (KiB)"
printf '%-16s %10s %12s\n' bare_qt_window "$bare_ms" "$bare_kb" tarvo-q9x "$app_ms" "$app_kb"
awk -v a="$app_ms" -v b="$bare_ms" -v c="$app_kb" -v d="$bare_kb" \
    'BEGIN { printf "ratio: time %.2fx (goal 1.3x), memory %.2fx (goal 1.5x)\n", a / b, c / d }'
if [[ -n ${TAPE_ROWS:-} ]]; then
    empty=$work/tarvo-q9x+tape0 long=$work/tarvo-q9x+tape$TAPE_ROWS
    printf '%-16s %10s %12s\n' "tape of 0" "$(median "$empty.ms")" "$(median "$empty.kb")" \
        "tape of $TAPE_ROWS" "$(median "$long.ms")" "$(median "$long.kb")"
    awk -v a="$(median "$long.ms")" -v b="$(median "$empty.ms")" -v c="$(median "$long.kb")" -v d="$(median "$empty.kb")" \
        'BEGIN { printf "tape: time %.2fx (goal 1.3x), memory +%.1f MiB (goal 12 MiB)\n", a / b, (c - d) / 1024 }'
fi
