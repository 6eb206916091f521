#!/usr/bin/env bash
# The built program under a real X server: a second start over the same support folder brings
# the running calculator to the front and ends with status 0, writing nothing; the first runs on
# and its quit saves its own stack. A lock left by a killed program does not block the next start.
# Usage (inside xvfb-run): second_start.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
source "$(dirname "$0")/app_session.sh"
state_files() { ls "$support"/{Settings,Memory,PaperData}.txt 2>/dev/null || true; }

start_app
first=$pid
type_sum
[[ -z $(state_files) ]] || fail "state files before any quit: $(state_files)"
# Another window over the calculator, so that coming to the front shows.
xmessage -geometry 3000x2000+0+0 cover 2>/dev/null &
cover=$!
calculator_on_top() {
    local stacking id
    # A window manager lists its windows bottom to top; without one, the root's children top first.
    if stacking=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null) && [[ $stacking == *0x* ]]; then
        for id in $(grep -oE '0x[0-9a-f]+' <<<"$stacking" | tac); do
            case $(xprop -id "$id" WM_CLASS 2>/dev/null) in
            *'"xmessage"'*) return 1 ;;
            *'"tarvo-q9x"'*) [[ $((id)) == "$win" ]] && return 0 ;;
            esac
        done
        return 1
    fi
    xwininfo -root -children | grep -oE '"(xmessage|Tarvo-Q9X Scientific Calculator)"' | head -1 | grep -q Calculator
}
for _ in $(seq 100); do calculator_on_top || break; sleep 0.1; done
calculator_on_top && fail "the cover window never showed over the calculator"

"$app" >"$home/second.log" 2>&1 &
second=$!
for _ in $(seq 300); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && { kill "$second"; fail "the second start did not end"; }
wait "$second" || { cat "$home/second.log"; fail "the second start ended with status $?"; }
kill -0 "$first" 2>/dev/null || fail "the first program ended"
[[ -z $(state_files) ]] || fail "the second start wrote state files: $(state_files)"
[[ $(main_windows) == 1 ]] || fail "$(main_windows) calculator windows shown"
for _ in $(seq 100); do calculator_on_top && break; sleep 0.1; done
calculator_on_top || fail "the running calculator did not come to the front"
kill "$cover"
[[ -f $support/Tarvo-Q9X.lock ]] || fail "the running program holds no lock file"

xdotool key ctrl+q
await_quit "Ctrl+Q did not quit the first program"
expect_xy 12 0
[[ ! -e $support/Tarvo-Q9X.lock ]] || fail "the lock stayed after the quit"

# Killed outright, a program leaves its lock behind; the next start takes it over.
start_app
xdotool type --delay 60 3
keys_settled
kill -s KILL "$pid"
wait "$pid" 2>/dev/null || true
[[ -f $support/Tarvo-Q9X.lock ]] || fail "the killed program left no lock to take over"
start_app
xdotool type --delay 60 4
xdotool key --delay 60 Return
xdotool type --delay 60 5+
keys_settled
xdotool key ctrl+q
await_quit "Ctrl+Q did not quit after the stale lock"
# The stack the first quit saved was read: 12 lifted to Y.
expect_xy 9 12
