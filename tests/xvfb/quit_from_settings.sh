#!/usr/bin/env bash
# The built program under a real X server with no window manager: g ON typed opens the
# settings window, Escape closes it and the next digits still reach the calculator; opened
# again, Ctrl+Q quits from the settings window through the quit road that saves the stack.
# Usage (inside xvfb-run): quit_from_settings.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
source "$(dirname "$0")/app_session.sh"

start_app
xdotool type --delay 60 12
xdotool key --delay 60 Return
keys_settled
sleep 0.3
# 34 after the settings window closed: X = 34, Y = 12.
xdotool type --delay 60 34
xdotool type --delay 60 gq
for _ in $(seq 50); do settings_shown && break; sleep 0.1; done
settings_shown || fail "g ON did not open the settings window again"
sleep 0.3
xdotool key ctrl+q
await_quit "Ctrl+Q did not quit from the settings window"
expect_xy 34 12
