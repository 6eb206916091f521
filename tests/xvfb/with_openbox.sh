#!/usr/bin/env bash
# Runs a command under openbox, a window manager that frames windows with a title bar, on the
# X server of the session (inside xvfb-run). Ends openbox afterwards; the command's status.
# Usage: with_openbox.sh <command> [arguments...]
set -uo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null' EXIT
# Ready once it names itself on the root window: on a busy machine that can take more than
# ten seconds.
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "openbox did not start"; exit 1; }
"$@"
