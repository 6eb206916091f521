#!/usr/bin/env bash
# The built program under a real X server: digits, Return and Tab typed as X key events
# reach the calculator, Ctrl+Q quits through the menu, and the saved stack shows them.
# Usage (inside xvfb-run): typed_keys_reach_memory.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
source "$(dirname "$0")/app_session.sh"
start_app
# 12 ENTER 34 x<>y: X = 12, Y = 34.
xdotool type --delay 60 12
xdotool key --delay 60 Return
xdotool type --delay 60 34
xdotool key --delay 60 Tab
sleep 0.3
xdotool key ctrl+q
await_quit "Ctrl+Q did not quit"
expect_xy 12 34
