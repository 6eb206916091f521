#!/usr/bin/env bash
# Takes docs/main-window.png from the real program under Xvfb: medium size, tape (with
# Trace on) and memory view shown, a small calculation typed as real X key events.
# Usage: tools/screenshot-main-window.sh [build-dir]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [[ -z ${TARVO_SHOT_UNDER_XVFB:-} ]]; then
    export TARVO_SHOT_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build"
fi
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=xcb
support=$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X
mkdir -p "$support"
printf '%s' '{"TYPE":"SETTINGS","TRACE":true,"WScale":0.4,"WTape":true,"WStkFin":true}' >"$support/Settings.txt"

"$build/tarvo-q9x" >"$home/app.log" 2>&1 &
pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' | head -1)
xdotool windowfocus --sync "$win"
sleep 0.5
# 12 ENTER 3 x 1.5 +
for keys in 1 2 Return 3 asterisk 1 period 5 plus; do
    xdotool key --delay 80 "$keys"
done
sleep 1
import -window "$win" "$root/docs/main-window.png"
xdotool key ctrl+q
wait "$pid" || true
echo "wrote $root/docs/main-window.png"
