#!/usr/bin/env bash
# The built program run as an ordinary account, as a user runs it: for root, whom CI runs as,
# permission bits stop nothing. A lock file the account can read but not write (left by a start
# under another account) is still the lock: a second start hands over to the first. One the
# account cannot open at all, and one that is a second name (a hard link) of another file, stop
# every start with a box and a non-zero status, and are never written. A start whose holder is
# hung says so in a box and ends non-zero.
# Usage (inside xvfb-run, as root): lock_as_user.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
    echo "SKIP: needs root and setpriv, to run the program as another account"
    exit 77
fi
# nobody: an account with no home and no login, as ordinary as it gets.
uid=65534 gid=65534
base=$(mktemp -d)
pids=()
finish() {
    local status=$?
    set +e
    for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null && kill -9 "$p" 2>/dev/null; done
    rm -rf "$base"
    exit "$status"
}
trap finish EXIT
chmod 755 "$base"
fail() {
    echo "FAIL: $*"
    for log in "$base"/*.log; do [[ -s $log ]] && { echo "--- ${log##*/}:"; cat "$log"; }; done
    exit 1
}

# The program where the account can reach it: the build folder may lie under root's home.
prog=$base/prog
mkdir -m 755 "$prog"
from=$(dirname "$app")
cp -r "$app" "$from/resources" "$prog/"
for extra in icons libtarvo_media.so; do [[ -e $from/$extra ]] && cp -r "$from/$extra" "$prog/"; done
chmod -R a+rX "$prog"

uhome=$base/home
mkdir -m 700 "$uhome" "$uhome/runtime"
cp "${XAUTHORITY:?xvfb-run sets it}" "$uhome/.Xauthority"
chown -R "$uid:$gid" "$uhome"
support=$uhome/data/TarvoSoftware/Tarvo-Q9X
lock=$support/Tarvo-Q9X.lock
# A command as the account, in an environment of its own. Each step execs the next: started in
# the background, its pid is the program's.
as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups
    env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="$uhome/.Xauthority" HOME="$uhome"
    XDG_DATA_HOME="$uhome/data" XDG_CONFIG_HOME="$uhome/config" XDG_CACHE_HOME="$uhome/cache"
    XDG_RUNTIME_DIR="$uhome/runtime" QT_QPA_PLATFORM=xcb)
as_user() { "${as_user[@]}" "$@"; }
fresh_support() {
    rm -rf "$uhome/data" "$uhome/config" "$uhome/cache"
    as_user mkdir -p "$support"
}

# start <name>: the program as the account, in the background; its pid in $started.
start() {
    "${as_user[@]}" "$prog/tarvo-q9x" >"$base/$1.log" 2>&1 &
    started=$!
    pids+=("$started")
}
# xdotool takes --pid with --name for either, not both: the name is compared here.
main_window_of() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == "Tarvo-Q9X Scientific Calculator" ]] && echo "$id"
    done
    return 0
}
main_windows() { xdotool search --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' 2>/dev/null | wc -l; }
# ends <pid> <seconds>: the process has ended within that time; its status in $status.
ends() {
    for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null && return 1
    status=0
    wait "$1" || status=$?
}
# refused <name> <words>: a start shows one box, no main window, and says <words> on its
# terminal; Return closes the box and the start ends non-zero.
refused() {
    local box=
    start "$1"
    for _ in $(seq 200); do
        box=$(xdotool search --onlyvisible --pid "$started" 2>/dev/null | head -1) && [[ -n $box ]] && break
        kill -0 "$started" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n $box ]] || fail "$1: no box shown"
    [[ -z $(main_window_of "$started") ]] || fail "$1: the calculator started"
    grep -qF "$2" "$base/$1.log" || fail "$1: the start did not say: $2"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    ends "$started" 10 || fail "$1: the box closed, but the start did not end"
    ((status != 0)) || fail "$1: the refused start ended with status 0"
    echo "OK: $1 refused with a box and status $status"
}

# 1. Root's lock, mode 0644, in the account's folder: a start as root left it there.
fresh_support
: >"$lock"
chmod 644 "$lock"
start first
first=$started
for _ in $(seq 200); do [[ -n $(main_window_of "$first") ]] && break; sleep 0.1; done
[[ -n $(main_window_of "$first") ]] || fail "root's lock: the first start showed no window"
start second
ends "$started" 30 || fail "root's lock: the second start did not end"
((status == 0)) || fail "root's lock: the second start ended with status $status"
[[ $(main_windows) == 1 ]] || fail "root's lock: $(main_windows) calculators run on one folder"
xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null || true
xdotool key ctrl+q
ends "$first" 10 || fail "root's lock: Ctrl+Q did not quit"
((status == 0)) || fail "root's lock: the first ended with status $status"
[[ -s $support/Settings.txt ]] || fail "root's lock: the first wrote no Settings.txt"
echo "OK: root's read-only lock held the folder: the second start handed over"

# 2. A lock the account cannot open at all, made so by the account itself.
fresh_support
as_user sh -c ": >'$lock' && chmod 000 '$lock'"
for n in 1 2; do refused "unopenable$n" "'$lock' is a file the calculator cannot open (Permission denied)"; done
[[ $(stat -c %a "$lock") == 0 && ! -s $lock ]] || fail "the unopenable lock was changed"

# 3. A lock that is a second name of another of the account's files.
fresh_support
as_user sh -c "printf 'keep me\n' >'$uhome/precious.txt' && ln '$uhome/precious.txt' '$lock'"
for n in 1 2; do refused "hard_link$n" "'$lock' is a second name (a hard link) of another file"; done
[[ $(cat "$uhome/precious.txt") == "keep me" ]] || fail "the linked file was written: $(cat "$uhome/precious.txt")"

# 4. A hung first calculator: the next start waits for its answer, then says so.
fresh_support
start hung
hung=$started
for _ in $(seq 200); do [[ -n $(main_window_of "$hung") ]] && break; sleep 0.1; done
[[ -n $(main_window_of "$hung") ]] || fail "the first start showed no window"
kill -STOP "$hung"
refused "not_answered" "Another calculator already runs over '$support' (process $hung on"
kill -CONT "$hung"
echo "OK: every lock case kept to one calculator per folder"
