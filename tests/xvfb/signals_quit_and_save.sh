#!/usr/bin/env bash
# The built program under a real X server: SIGTERM (logout, shutdown), SIGHUP (terminal closed)
# and SIGINT (Ctrl+C) each end it through the quit road, one start each on fresh folders: exit
# status 0 and the typed stack saved; under nohup a hang-up passes by. A box the quit shows waits
# for its answer, and so does each of two on a slow disk. Last, a burst of signals during the quit
# leaves whole files.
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

# Both state files replaced by another program while it ran, and every fsync held 2 s (a slow disk,
# made so by strace as root): SIGTERM's quit leaves their files, keeps this calculator's values
# beside each with a box, and each box stays, the program with it, until Return answers it.
fresh_folders
mkdir -p "$support"
printf '{"DECS":3}\n' >"$support/Settings.txt"
printf '{"TYPE":"MEMORY"}\n' >"$support/Memory.txt"
start_app
type_sum
for name in Settings.txt Memory.txt; do
    printf 'theirs\n' >"$support/other.tmp"
    mv "$support/other.tmp" "$support/$name"
done
tracer=
if command -v strace >/dev/null; then
    strace -f -qq -o /dev/null -p "$pid" -e trace=fsync -e inject=fsync:delay_enter=2000000 \
        2>"$home/strace.log" &
    tracer=$!
    for _ in $(seq 100); do
        [[ $(awk '$1 == "TracerPid:" { print $2 }' "/proc/$pid/status") =~ ^[1-9] ]] && break
        kill -0 "$tracer" 2>/dev/null || { tracer=; break; }
        sleep 0.1
    done
fi
[[ -n $tracer ]] || echo "SKIP: the disk is not slowed (no strace, or it cannot attach): $(cat "$home/strace.log" 2>/dev/null)"
kill -s TERM "$pid"
shown=
for file in Settings.txt Memory.txt; do
    # The next box: a window of the program's other than the one answered before it.
    box=
    for _ in $(seq 300); do
        box=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "${shown:-none}" | head -1) &&
            [[ -n $box ]] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended before the box for $file"
        sleep 0.1
    done
    [[ -n $box ]] || fail "the slowed quit showed no box for $file"
    # Each box comes as its file is written: the first before the second file is written at all.
    ls "$support/$file".kept-* >/dev/null 2>&1 || fail "the box came before $file's values were kept"
    [[ $file == Memory.txt ]] || ! ls "$support"/Memory.txt.kept-* >/dev/null 2>&1 ||
        fail "Memory.txt was written while the box for Settings.txt waited"
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while the box for $file waited"
        xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$box" ||
            fail "the box for $file went before it was answered"
        sleep 0.1
    done
    xdotool windowfocus --sync "$box"
    xdotool key Return
    shown=$box
done
await_quit "Return on the last box of the slowed quit did not end the program"
if [[ -n $tracer ]]; then
    kill "$tracer" 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
fi
for file in Settings.txt Memory.txt; do
    [[ $(cat "$support/$file") == theirs ]] || fail "the other program's $file was replaced"
done
grep -qE '"Stk-X"[[:space:]]*:[[:space:]]*12(\.0*)?[,}[:space:]]' "$support"/Memory.txt.kept-* ||
    fail "this calculator's memory was not kept beside Memory.txt"
echo "OK: each box of the slowed quit waited for its answer"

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
