#!/usr/bin/env bash
# The built program under a real X server: a start while the running calculator quits with a box
# up is not handed over to it. The start waits for the folder's lock, and once the first has
# ended it runs on the files the first wrote.
# Usage (inside xvfb-run): start_during_quit.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
source "$(dirname "$0")/app_session.sh"
# A shown window of the first program other than its main window.
first_box() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$first" 2>/dev/null); do
        [[ $id == "$win" ]] || { echo "$id"; return 0; }
    done
    return 1
}

start_app
first=$pid
type_sum
# A folder where "Settings.txt" belongs: the quit's first save fails and its box waits.
mkdir "$support/Settings.txt"
xdotool key ctrl+q
for _ in $(seq 100); do box=$(first_box) && break; sleep 0.1; done
[[ -n ${box:-} ]] || fail "no box for the failed save"
[[ ! -f $support/Memory.txt ]] || fail "Memory.txt written while the first box waits"

"$app" >"$home/second.log" 2>&1 &
second=$!
# The second is ended with the session, whatever happens to the first.
trap 'status=$?; kill "$second" 2>/dev/null || true; end_session "$status"' EXIT
sleep 2
kill -0 "$second" 2>/dev/null || { cat "$home/second.log"; fail "the second start ended while the first was quitting"; }
kill -0 "$first" 2>/dev/null || fail "the first program ended before its box was answered"

# The box answered, the first writes "Memory.txt" and ends; the second then starts on it.
rmdir "$support/Settings.txt"
xdotool windowfocus --sync "$box"
xdotool key Return
await_quit "the first program did not end once its box was answered"
pid=$second
win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$second" --name '^Tarvo-Q9X Scientific Calculator$' |
    head -1) || { cat "$home/second.log"; fail "the second start never showed its window"; }
[[ $(main_windows) == 1 ]] || fail "$(main_windows) calculator windows shown"
xdotool windowfocus --sync "$win"
sleep 0.3
# 12 read back into X: 3 lifts it to Y, + gives 15.
xdotool type --delay 60 3+
keys_settled
xdotool key ctrl+q
await_quit "Ctrl+Q did not quit the second program"
expect_xy 15 0
