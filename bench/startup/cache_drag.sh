#!/usr/bin/env bash
# The face's picture cache after window drags, under Xvfb with openbox: tarvo-q9x starts on
# fresh folders, takes Medium Size, and its corner is dragged with the mouse in STEPS steps
# (20 unless set) to about twice the width; then dragged back and forth PASSES more times
# (3 unless set), each drag in a step more than the last. Prints the files and MiB in the cache after the first drag and at the end.
# Usage: bench/startup/cache_drag.sh [build-dir]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
steps=${STEPS:-20}
passes=${PASSES:-3}

if [[ -z ${TARVO_BENCH_UNDER_XVFB:-} ]]; then
    export TARVO_BENCH_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 3000x2000x24" "$0" "$build"
fi

home=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$app_pid" 2>/dev/null; kill "$wm" 2>/dev/null; rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache QT_QPA_PLATFORM=xcb
cache=$XDG_CACHE_HOME/TarvoSoftware/Tarvo-Q9X/drawn
sleep 1

"$build/tarvo-q9x" >"$home/app.log" 2>&1 &
app_pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' | head -1)
xdotool windowactivate --sync "$win"
sleep 1
xdotool key ctrl+2
sleep 2

figures() { # <label>
    local files bytes
    files=$(find "$cache" -type f 2>/dev/null | wc -l)
    bytes=$(du -sb "$cache" 2>/dev/null | cut -f1)
    awk -v l="$1" -v f="$files" -v b="${bytes:-0}" 'BEGIN { printf "%-28s %6d files %8.1f MiB\n", l, f, b / 1048576 }'
}

# The grip at the bottom-right corner of openbox's frame, just below the client window.
corner() {
    local info
    info=$(xwininfo -id "$win")
    X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    WIDTH=$(awk '/Width:/ { print $NF }' <<<"$info")
    HEIGHT=$(awk '/Height:/ { print $NF }' <<<"$info")
    cx=$((X + WIDTH - 4)) cy=$((Y + HEIGHT + 3))
}

# drag <steps> <dx> <dy>: one corner drag by dx, dy in that many even steps.
drag() {
    corner
    xdotool mousemove --sync "$cx" "$cy" mousedown 1
    for ((i = 1; i <= $1; i++)); do
        xdotool mousemove --sync "$((cx + i * $2 / $1))" "$((cy + i * $3 / $1))"
        sleep 0.2
    done
    xdotool mouseup 1
    sleep 2
}

corner
w0=$WIDTH
dx=$w0 dy=$((w0 * 7 / 12))
drag "$steps" "$dx" "$dy"
figures "after a $steps-step drag"
# A hand never passes the same sizes twice: each pass takes a step more than the last.
for ((p = 1; p <= passes; p++)); do
    drag "$((steps + 2 * p - 1))" "-$dx" "-$dy"
    drag "$((steps + 2 * p))" "$dx" "$dy"
done
figures "after $passes more back and forth"
corner
echo "window now ${WIDTH}x${HEIGHT} (from $w0 wide; the drags went $dx pixels each way)"
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
