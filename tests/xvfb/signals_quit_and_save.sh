#!/usr/bin/env bash
# The built program under a real X server: SIGTERM (logout, shutdown), SIGHUP (terminal closed)
# and SIGINT (Ctrl+C) each end it through the quit road, one start each on fresh folders: exit
# status 0 and the typed stack saved; under nohup a hang-up passes by. A box the quit shows waits
# for its answer. Last, a burst of signals during the quit leaves whole files.
# Usage (inside xvfb-run): signals_quit_and_save.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
source "$(dirname "$0")/app_session.sh"

for signal in TERM HUP INT; do
    fresh_folders
    start_app
    type_sum
    kill -s "$signal" "$pid"
    await_quit "SIG$signal did not end the program"
    expect_xy 12 0
    [[ -f $support/Settings.txt && -f $support/PaperData.txt ]] || fail "SIG$signal: not every file written"
done

# Started under nohup: the hang-up it was told to ignore passes by; SIGTERM still quits and saves.
fresh_folders
program=$app
app=$home/under-nohup
printf '#!/bin/sh\nexec nohup "%s"\n' "$program" >"$app"
chmod +x "$app"
start_app
type_sum
kill -s HUP "$pid"
for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || fail "SIGHUP ended a program started under nohup"
    sleep 0.1
done
kill -s TERM "$pid"
await_quit "SIGTERM did not end the program started under nohup"
expect_xy 12 0
app=$program

# The quit SIGTERM starts meets a box (Settings.txt made a folder meanwhile cannot be written): the
# box stays, the program with it, until Return answers it; the rest is saved.
fresh_folders
start_app
type_sum
mkdir "$support/Settings.txt"
kill -s TERM "$pid"
# The quit closes the main window first; the box is then the process's only window.
for _ in $(seq 100); do [[ $(main_windows) == 0 ]] && break; sleep 0.1; done
box=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1) ||
    fail "SIGTERM's quit showed no box for Settings.txt"
[[ $(xdotool getwindowname "$box") == Tarvo-Q9X ]] || fail "not the quit's box: $(xdotool getwindowname "$box")"
for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while its box waited"
    xdotool getwindowname "$box" >/dev/null 2>&1 || fail "the box went before it was answered"
    sleep 0.1
done
xdotool windowfocus --sync "$box"
xdotool key Return
await_quit "Return on the box did not end the program"
expect_xy 12 0
[[ -d $support/Settings.txt ]] || fail "the folder at Settings.txt was replaced"
echo "OK: SIGTERM's box waited for its answer"

# The first signal starts the quit; the ones after it must not cut the writing short.
fresh_folders
start_app
type_sum
kill -s TERM "$pid"
kill -s INT "$pid" 2>/dev/null || true
kill -s HUP "$pid" 2>/dev/null || true
kill -s TERM "$pid" 2>/dev/null || true
await_quit "a burst of signals did not end the program"
expect_xy 12 0
grep -q '"ANGL"' "$support/Settings.txt" || fail "Settings.txt is not whole: $(cat "$support/Settings.txt")"

# A signal while a start-up box waits for its answer: the box goes, the quit still saves.
fresh_folders
mkdir -p "$support"
printf '{"NDIG":14, damaged' >"$support/Settings.txt"
"$app" >"$home/app.log" 2>&1 &
pid=$!
# The box is the process's only window while it waits.
timeout 20 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || fail "no box for the damaged file"
kill -s TERM "$pid"
await_quit "SIGTERM did not end the program while a start-up box was shown"
grep -q '"ANGL"' "$support/Settings.txt" || fail "no fresh Settings.txt written"
ls "$support"/Settings.txt.bad-* >/dev/null || fail "the damaged file was not kept"
echo "OK: SIGTERM during the start-up box"
