#!/usr/bin/env bash
# Start-up to the first shown frame and peak memory of tarvo-q9x beside a bare Qt Widgets
# window and beside one with a menu bar of three menus and one label (the least a window of its
# kind draws: menus and text load the font stack, which the bare window never does), under Xvfb: the median of RUNS runs each (20 unless set), runs interleaved.
# Each run starts on fresh data, settings and cache folders, lives LINGER_MS after its first
# frame (1000 unless set) and is then closed through its window, as a user would. tarvo-q9x
# then starts a second time on the folders its quit wrote (tarvo-q9x-second).
# BASELINE=<dir> adds the tarvo-q9x of another build (baseline, baseline-second) to the same runs.
# Every run sees one session bus, as in a desktop session (dbus-run-session, package dbus-daemon).
# SESSION_BUS=0 runs with none: then each program starts one through dbus-launch, 7-8 ms every
# window waits for.
# TAPE_ROWS=n adds two more starts of each tarvo-q9x, both with the tape shown: one with an
# empty tape (tape0), one with n rows seeded into its PaperData.txt (tapeN); their ratio is the
# tape's cost.
# SCALE=s starts each tarvo-q9x at that scale (WScale in its settings), a size the user dragged
# to: the first start makes its pictures, the second reads those the first left in its cache
# (let the first rest: LINGER_MS above 1000).
# Usage: bench/startup/measure.sh [build-dir]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${RUNS:-20}
linger=${LINGER_MS:-1000}

if [[ -z ${TARVO_BENCH_UNDER_XVFB:-} ]]; then
    export TARVO_BENCH_UNDER_XVFB=1
    bus=()
    if [[ ${SESSION_BUS:-1} != 0 ]]; then
        command -v dbus-run-session >/dev/null || { echo "missing dbus-run-session (package dbus-daemon)" >&2; exit 2; }
        bus=(dbus-run-session --)
    else
        unset DBUS_SESSION_BUS_ADDRESS
    fi
    exec xvfb-run -a -s "-screen 0 3000x2000x24" "${bus[@]}" "$0" "$build"
fi

first_frame=$build/bench/startup/first_frame
programs=("$build/bench/startup/bare_qt_window" "$build/bench/startup/menu_bar_window" "$build/tarvo-q9x")
names=(bare_qt_window menu_bar_window tarvo-q9x)
if [[ -n ${BASELINE:-} ]]; then
    programs+=("$BASELINE/tarvo-q9x")
    names+=(baseline)
fi
if [[ -n ${TAPE_ROWS:-} ]]; then
    for k in "${!names[@]}"; do
        [[ ${names[$k]} == bare_qt_window || ${names[$k]} == menu_bar_window ]] && continue
        for n in 0 "$TAPE_ROWS"; do
            programs+=("${programs[$k]}")
            names+=("${names[$k]}-tape$n")
        done
    done
fi
for p in /usr/bin/time "$first_frame" "${programs[@]}"; do
    [[ -x $p ]] || { echo "missing $p (build the targets first; GNU time: package 'time')" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb

seed_tape() { # <support folder> <rows>
    mkdir -p "$1"
    echo '{"WTape":true}' >"$1/Settings.txt"
    awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "%d ENTER\t %d.00\n", i % 1000, i % 97 }' >"$1/PaperData.txt"
}

# Runs one start of program $1 and keeps its figures under the name $2.
measure() {
    "$first_frame" "$linger" /usr/bin/time -v -o "$work/time.txt" "$1" >"$work/frame.txt" 2>/dev/null ||
        { echo "$2: no frame or no clean close (run $i)" >&2; exit 1; }
    read -r frame _ <"$work/frame.txt"
    echo "$frame" >>"$work/$2.ms"
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt" >>"$work/$2.kb"
}

for ((i = 1; i <= runs; i++)); do
    for k in "${!programs[@]}"; do
        p=${programs[$k]} name=${names[$k]}
        export XDG_DATA_HOME=$work/data-$name-$i XDG_CONFIG_HOME=$work/config-$name-$i
        export XDG_CACHE_HOME=$work/cache-$name-$i
        if [[ $name == *-tape* ]]; then
            seed_tape "$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X" "${name##*-tape}"
            measure "$p" "$name"
            continue
        fi
        if [[ -n ${SCALE:-} && $name != bare_qt_window && $name != menu_bar_window ]]; then
            mkdir -p "$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X"
            echo "{\"WScale\":$SCALE}" >"$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X/Settings.txt"
        fi
        measure "$p" "$name"
        [[ $name != bare_qt_window && $name != menu_bar_window ]] && measure "$p" "$name-second"
    done
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
bare_ms=$(median "$work/bare_qt_window.ms") bare_kb=$(median "$work/bare_qt_window.kb")
menu_ms=$(median "$work/menu_bar_window.ms") menu_kb=$(median "$work/menu_bar_window.kb")
bus_text="with no session bus"
[[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] && bus_text="with a session bus"
echo "median of $runs runs under Xvfb, $bus_text; ratios to the bare window and to the window with a menu bar"
printf '%-18s %10s %14s %10s %10s %10s %10s\n' program "frame (ms)" "peak RSS (KiB)" "time/bare" "time/menu" \
    "mem/bare" "mem/menu"
for name in bare_qt_window menu_bar_window tarvo-q9x tarvo-q9x-second ${BASELINE:+baseline baseline-second}; do
    ms=$(median "$work/$name.ms") kb=$(median "$work/$name.kb")
    awk -v n="$name" -v a="$ms" -v b="$bare_ms" -v m="$menu_ms" -v c="$kb" -v d="$bare_kb" -v e="$menu_kb" \
        'BEGIN { printf "%-18s %10s %14s %9.2fx %9.2fx %9.2fx %9.2fx\n", n, a, c, a / b, a / m, c / d, c / e }'
done
# Medians of a few dozen starts move by several per cent between runs of one build, so the time
# ratios are also taken start by start (each round runs every program once, in a row) with the
# order-statistic 95% interval of their median: a goal is met only where the interval says so.
paired() { # <program.ms> <reference.ms>: median ratio and its interval
    paste "$1" "$2" | awk '{ print $1 / $2 }' | sort -g | awk '{ v[NR] = $1 } END {
        h = 0.98 * sqrt(NR); lo = int(NR / 2 - h); hi = int(NR / 2 + 1 + h + 0.999)
        if (lo < 1) lo = 1
        if (hi > NR) hi = NR
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2fx [%.2f-%.2f]", m, v[lo], v[hi] }'
}
echo "start by start: the median time ratio [its 95% interval]"
printf '%-18s %18s %18s\n' program time/bare time/menu
for name in tarvo-q9x tarvo-q9x-second ${BASELINE:+baseline baseline-second}; do
    printf '%-18s %18s %18s\n' "$name" "$(paired "$work/$name.ms" "$work/bare_qt_window.ms")" \
        "$(paired "$work/$name.ms" "$work/menu_bar_window.ms")"
done
echo "goals: time at most 1.25x the window with a menu bar (the start-by-start interval's upper end), memory at most 1.6x the bare window"
if [[ -n ${TAPE_ROWS:-} ]]; then
    for build_name in tarvo-q9x ${BASELINE:+baseline}; do
        for n in 0 "$TAPE_ROWS"; do
            printf '%-18s %10s %14s\n' "$build_name-tape$n" "$(median "$work/$build_name-tape$n.ms")" \
                "$(median "$work/$build_name-tape$n.kb")"
        done
        awk -v n="$build_name" -v a="$(median "$work/$build_name-tape$TAPE_ROWS.ms")" \
            -v b="$(median "$work/$build_name-tape0.ms")" -v c="$(median "$work/$build_name-tape$TAPE_ROWS.kb")" \
            -v d="$(median "$work/$build_name-tape0.kb")" \
            'BEGIN { printf "%s tape: time %.2fx (goal 1.3x), memory +%.1f MiB (goal 12 MiB)\n", n, a / b, (c - d) / 1024 }'
    done
fi
