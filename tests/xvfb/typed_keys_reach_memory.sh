#!/usr/bin/env bash
# The built program under a real X server: digits, Return and Tab typed as X key events
# reach the calculator, Ctrl+Q quits through the menu, and the saved stack shows them.
# Usage (inside xvfb-run): typed_keys_reach_memory.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=xcb
"$app" >"$home/app.log" 2>&1 &
pid=$!

fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$home/app.log"; exit 1; }

win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' | head -1) ||
    fail "the main window never showed"
# No window manager here: focus the window directly (windowactivate needs one).
xdotool windowfocus --sync "$win"
sleep 0.3
# 12 ENTER 34 x<>y: X = 12, Y = 34.
xdotool type --delay 60 12
xdotool key --delay 60 Return
xdotool type --delay 60 34
xdotool key --delay 60 Tab
sleep 0.3
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not quit"
wait "$pid" || fail "the program ended with status $?"

memory=$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X/Memory.txt
[[ -f $memory ]] || fail "no Memory.txt written"
value() { grep -oE "\"$1\"[[:space:]]*:[[:space:]]*[-0-9.eE+]+" "$memory" | grep -oE '[-0-9.eE+]+$'; }
x=$(value Stk-X) y=$(value Stk-Y)
awk -v x="$x" -v y="$y" 'BEGIN { exit !(x == 12 && y == 34) }' || { cat "$memory"; fail "expected X 12 and Y 34, found X '$x' and Y '$y'"; }
echo "OK: X $x, Y $y"
