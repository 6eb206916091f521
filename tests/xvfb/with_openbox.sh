#!/usr/bin/env bash
# Runs a command under openbox, a window manager that frames windows with a title bar, on the
# X server of the session (inside xvfb-run). Ends openbox afterwards; the command's status.
# Usage: with_openbox.sh <command> [arguments...]
set -uo pipefail
# Its messages are kept aside and shown only when it does not start.
log=$(mktemp)
openbox --sm-disable >"$log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; rm -f "$log"' EXIT
# Ready once it names itself on the root window: on a busy machine that can take more than
# ten seconds. One that has ended will not.
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "openbox did not start on ${DISPLAY:-no display}:"
    cat "$log"
    exit 1
fi
"$@"
