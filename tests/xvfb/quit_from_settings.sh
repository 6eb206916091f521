#!/usr/bin/env bash
# The built program under a real X server with no window manager: g ON typed opens the
# settings window, Escape closes it and the next digits still reach the calculator; opened
# again, Ctrl+Q quits from the settings window through the quit road that saves the stack.
# Usage (inside xvfb-run): quit_from_settings.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=xcb
"$app" >"$home/app.log" 2>&1 &
pid=$!

fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$home/app.log"; exit 1; }
settings_shown() { xdotool search --onlyvisible --name '^Calculator Settings$' >/dev/null 2>&1; }

win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' | head -1) ||
    fail "the main window never showed"
xdotool windowfocus --sync "$win"
sleep 0.3
xdotool type --delay 60 12
xdotool key --delay 60 Return
xdotool type --delay 60 gq
for _ in $(seq 50); do settings_shown && break; sleep 0.1; done
settings_shown || fail "g ON did not open the settings window"
xdotool key Escape
for _ in $(seq 50); do settings_shown || break; sleep 0.1; done
settings_shown && fail "Escape did not close the settings window"
sleep 0.3
# 34 after the settings window closed: X = 34, Y = 12.
xdotool type --delay 60 34
xdotool type --delay 60 gq
for _ in $(seq 50); do settings_shown && break; sleep 0.1; done
settings_shown || fail "g ON did not open the settings window again"
sleep 0.3
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not quit from the settings window"
wait "$pid" || fail "the program ended with status $?"

memory=$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X/Memory.txt
[[ -f $memory ]] || fail "no Memory.txt written"
value() { grep -oE "\"$1\"[[:space:]]*:[[:space:]]*[-0-9.eE+]+" "$memory" | grep -oE '[-0-9.eE+]+$'; }
x=$(value Stk-X) y=$(value Stk-Y)
awk -v x="$x" -v y="$y" 'BEGIN { exit !(x == 34 && y == 12) }' ||
    { cat "$memory"; fail "expected X 34 and Y 12, found X '$x' and Y '$y'"; }
echo "OK: X $x, Y $y"
