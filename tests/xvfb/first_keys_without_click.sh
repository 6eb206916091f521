#!/usr/bin/env bash
# The built program under a real X server with no window manager: nobody clicks or focuses
# its window, and the keys typed as soon as it shows still reach the calculator.
# Usage (inside xvfb-run): first_keys_without_click.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
source "$(dirname "$0")/app_session.sh"
# The pointer away from where the window opens, so no focus follows it there.
xdotool mousemove 0 0
start_app --no-focus
# 56 ENTER 7: X = 7, Y = 56.
xdotool type --delay 60 56
xdotool key --delay 60 Return
xdotool type --delay 60 7
sleep 0.3
xdotool key ctrl+q
await_quit "Ctrl+Q did not quit"
expect_xy 7 56
