#!/usr/bin/env bash
# The built program run as an ordinary account, as a user runs it: for root, whom CI runs as,
# permission bits stop nothing. One calculator per folder, whatever sits at the lock's path or
# becomes of it while a calculator runs:
# - a lock file the account can read but not write (left by a start under another account) is
#   still the lock: a second start hands over to the first;
# - one the account cannot open at all, one that is a second name (a hard link) of another file,
#   and a link it cannot remove stop every start with a box and a non-zero status, and are never
#   written;
# - a start whose holder is hung says so in a box and ends non-zero, naming a process only from
#   what that holder wrote;
# - removed, replaced, renamed or linked from elsewhere while the first runs, a second start still
#   hands over, from a session of its own too, and the first's quit leaves other files alone;
# - a folder that took no new file at the first start (a full disk) runs without the lock, says
#   so, answers later starts and saves at its quit.
# Each case is run to its end; the script fails when any failed.
# Usage (inside xvfb-run, as root): lock_as_user.sh <path to tarvo-q9x>
set -uo pipefail
app=$1
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
    echo "SKIP: needs root and setpriv, to run the program as another account"
    exit 77
fi
# nobody: an account with no home and no login, as ordinary as it gets.
uid=65534 gid=65534
base=$(mktemp -d)
pids=()
failures=0
mounted=
kill_all() {
    for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null && kill -9 "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    pids=()
}
finish() {
    local status=$?
    kill_all
    [[ -n $mounted ]] && umount "$mounted"
    # Where the account's calculators answered: made by the program itself, in /tmp.
    rm -rf "$base" "/tmp/tarvo-q9x-$uid"
    exit "$status"
}
trap finish EXIT
chmod 755 "$base"
# fail <words>: the case fails; the script goes on to its end.
fail() {
    echo "FAIL: $case: $*"
    failures=$((failures + 1))
    for log in "$base"/*.log; do [[ -s $log ]] && { echo "--- ${log##*/}:"; cat "$log"; }; done
    return 1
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
# the background, its pid is the program's. A start may set more of the environment
# (NAME=value), or put a command before the program that execs it (env -u NAME drops a variable).
as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups
    env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="$uhome/.Xauthority" HOME="$uhome"
    XDG_DATA_HOME="$uhome/data" XDG_CONFIG_HOME="$uhome/config" XDG_CACHE_HOME="$uhome/cache"
    XDG_RUNTIME_DIR="$uhome/runtime" QT_QPA_PLATFORM=xcb)
as_user() { "${as_user[@]}" "$@"; }
# begin <case>: a case of its own, on a fresh folder, with no calculator left from the last.
begin() {
    case=$1
    kill_all
    rm -f "$base"/*.log
    rm -rf "$uhome/data" "$uhome/config" "$uhome/cache" "$uhome/elsewhere"
    as_user mkdir -p "$support" "$uhome/elsewhere"
    echo "== $case"
}
ok() { echo "OK: $case: $*"; }

# start <name> [env words]: the program as the account, in the background; its pid in $started.
start() {
    local name=$1
    shift
    "${as_user[@]}" "$@" "$prog/tarvo-q9x" >"$base/$name.log" 2>&1 &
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
shown() {
    for _ in $(seq 200); do [[ -n $(main_window_of "$1") ]] && return 0; sleep 0.1; done
    return 1
}
# A shown window of the process other than its main window: a box.
box_of() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == "Tarvo-Q9X Scientific Calculator" ]] || {
            echo "$id"
            return 0
        }
    done
    return 1
}
# ends <pid> <seconds>: the process has ended within that time; its status in $status.
ends() {
    for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null && return 1
    status=0
    wait "$1" || status=$?
}
# first_start <name> [env words]: a calculator that shows its window; its pid in $first. It is
# given X = 42, to be found in the Memory.txt its quit writes.
first_start() {
    start "$@"
    first=$started
    shown "$first" || { fail "$1 showed no window"; return 1; }
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    xdotool type --delay 60 42
}
# hands_over <name> [env words]: a start that brings the first forward and ends with status 0,
# leaving one calculator.
hands_over() {
    start "$@"
    local second=$started
    if ! ends "$second" 30; then
        fail "the start '$1' did not end: $(main_windows) calculators run on one folder"
        kill -9 "$second"
        return 1
    fi
    ((status == 0)) || { fail "the start '$1' ended with status $status"; return 1; }
    [[ $(main_windows) == 1 ]] || { fail "$(main_windows) calculators run on one folder"; return 1; }
}
# quits_and_saved <pid> <memory file>: Ctrl+Q ends it with status 0, and it saved X = 42.
quits_and_saved() {
    xdotool windowfocus --sync "$(main_window_of "$1")" 2>/dev/null
    xdotool key ctrl+q
    ends "$1" 15 || { fail "Ctrl+Q did not quit the first"; return 1; }
    ((status == 0)) || { fail "the first ended with status $status"; return 1; }
    grep -q '"Stk-X":42' "$2" 2>/dev/null || { fail "the first's X = 42 was not saved: $(cat "$2" 2>&1)"; return 1; }
}
# refused <name> <words>: a start shows one box, no main window, and says <words> on its
# terminal; Return closes the box and the start ends non-zero.
refused() {
    local box=
    start "$1"
    for _ in $(seq 200); do
        box=$(box_of "$started") && break
        [[ -n $(main_window_of "$started") ]] && break
        kill -0 "$started" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n $box ]] || { fail "$1: no box shown"; return 1; }
    [[ -z $(main_window_of "$started") ]] || { fail "$1: the calculator started"; return 1; }
    grep -qF "$2" "$base/$1.log" || { fail "$1: the start did not say: $2"; return 1; }
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    ends "$started" 10 || { fail "$1: the box closed, but the start did not end"; return 1; }
    ((status != 0)) || { fail "$1: the refused start ended with status 0"; return 1; }
}

# 1. Root's lock, mode 0644, in the account's folder: a start as root left it there.
begin "root's read-only lock"
: >"$lock"
chmod 644 "$lock"
first_start first && hands_over second && quits_and_saved "$first" "$support/Memory.txt" &&
    ok "the second start handed over"

# 2. A lock the account cannot open at all, made so by the account itself.
begin "a lock the account cannot open"
as_user sh -c ": >'$lock' && chmod 000 '$lock'"
if refused unopenable1 "'$lock' is a file the calculator cannot open (Permission denied)" &&
    refused unopenable2 "'$lock' is a file the calculator cannot open (Permission denied)"; then
    if [[ $(stat -c %a "$lock") == 0 && ! -s $lock ]]; then ok "every start refused, the file left as it was"
    else fail "the unopenable lock was changed"; fi
fi

# 3. A lock that is a second name of another of the account's files.
begin "a hard link at the lock's path"
as_user sh -c "printf 'keep me\n' >'$uhome/elsewhere/precious.txt' && ln '$uhome/elsewhere/precious.txt' '$lock'"
if refused hard_link1 "'$lock' is a second name (a hard link) of another file" &&
    refused hard_link2 "'$lock' is a second name (a hard link) of another file"; then
    if [[ $(cat "$uhome/elsewhere/precious.txt") == "keep me" ]]; then ok "every start refused, the linked file left as it was"
    else fail "the linked file was written: $(cat "$uhome/elsewhere/precious.txt")"; fi
fi

# 4. A hung first calculator: the next start waits for its answer, then names it.
begin "a hung calculator"
if first_start hung; then
    kill -STOP "$first"
    refused "not_answered" "Another calculator already runs over '$support' (process $first on" &&
        ok "the start named the hung process"
    kill -CONT "$first"
fi

# 5. While the first runs, other programs remove, replace, rename or link the lock file.
for change in removed replaced renamed hard_linked; do
    begin "the lock $change while the first runs"
    first_start first || continue
    watched=
    case $change in
    removed) rm "$lock" ;;
    replaced) rm "$lock" && as_user sh -c "printf 'another program\n' >'$lock'" && watched=$lock ;;
    renamed) mv "$lock" "$uhome/elsewhere/renamed.lock" && watched=$uhome/elsewhere/renamed.lock ;;
    hard_linked) as_user ln "$lock" "$uhome/elsewhere/Tarvo-Q9X.lock" && watched=$uhome/elsewhere/Tarvo-Q9X.lock ;;
    esac
    before=$([[ -n $watched ]] && cat "$watched")
    hands_over second || continue
    quits_and_saved "$first" "$support/Memory.txt" || continue
    if [[ -n $watched && $(cat "$watched" 2>&1) != "$before" ]]; then
        fail "the first's quit changed $watched: '$before' became '$(cat "$watched" 2>&1)'"
        continue
    fi
    # The path holds no file of the first's: the quit removed its own file, and only it.
    if [[ $change == replaced ]]; then
        [[ -f $lock ]] || { fail "the first's quit removed the file that replaced its lock"; continue; }
    elif [[ -e $lock ]]; then
        fail "the first's lock stayed after its quit"
        continue
    fi
    first_start third && hands_over fourth && quits_and_saved "$first" "$support/Memory.txt" &&
        ok "the second start handed over; after the quit a new start ran alone"
done

# 6. A second start from a session without a runtime folder: a terminal after su, a remote login.
begin "a second start without XDG_RUNTIME_DIR"
first_start first && hands_over second env -u XDG_RUNTIME_DIR && quits_and_saved "$first" "$support/Memory.txt" &&
    ok "the second start found the first and handed over"

# 7. A lock the account can only read, holding old lines, and a holder that does not answer.
begin "a read-only lock with old lines, a hung holder"
printf '4242\ntarvo-q9x\nother-host\n' >"$lock"
chmod 644 "$lock"
if first_start hung; then
    kill -STOP "$first"
    if refused not_answered "Another calculator holds '$support' and does not answer."; then
        if grep -qE 'process|4242' "$base/not_answered.log"; then fail "the box named a process"
        else ok "the box named no process"; fi
    fi
    kill -CONT "$first"
fi

# 8. A support folder of mode 1777 shared with root, and root's link at the lock's path.
begin "root's link in a shared folder"
chown root:root "$support"
chmod 1777 "$support"
ln -s /etc/hostname "$lock"
hostname_before=$(cat /etc/hostname)
if refused shared1 "'$lock' is a link the calculator cannot remove (Operation not permitted)" &&
    refused shared2 "'$lock' is a link the calculator cannot remove (Operation not permitted)"; then
    if [[ -L $lock && $(cat /etc/hostname) == "$hostname_before" ]]; then ok "every start refused, the link left as it was"
    else fail "the link or its target was changed"; fi
fi

# 9. The folder had no free inode at the first start; then space came back.
begin "a full disk at the first start"
tdata=$uhome/tdata
mkdir -p "$tdata"
if mount -t tmpfs -o size=4m,nr_inodes=16,mode=700,uid=$uid,gid=$gid tmpfs "$tdata" 2>/dev/null; then
    mounted=$tdata
    tsupport=$tdata/TarvoSoftware/Tarvo-Q9X
    as_user mkdir -p "$tsupport"
    for n in $(seq 64); do as_user touch "$tdata/fill$n" 2>/dev/null || break; done
    start first XDG_DATA_HOME="$tdata"
    first=$started
    box=
    for _ in $(seq 200); do box=$(box_of "$first") && break; [[ -n $(main_window_of "$first") ]] && break; sleep 0.1; done
    if [[ -z $box ]]; then
        fail "no box said the calculator runs without its lock"
    elif grep -qF "cannot make its lock file '$tsupport/Tarvo-Q9X.lock' (No space left on device)" "$base/first.log"; then
        xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key Return
    else
        fail "the box did not say why"
    fi
    if shown "$first"; then
        xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
        xdotool type --delay 60 42
        rm -f "$tdata"/fill*
        hands_over second XDG_DATA_HOME="$tdata" && quits_and_saved "$first" "$tsupport/Memory.txt" &&
            ok "one calculator, and the first's quit saved its values"
    else
        fail "the first showed no window"
    fi
    kill_all
    umount "$tdata" && mounted=
else
    echo "SKIP: $case: no tmpfs can be mounted here"
fi

((failures == 0)) || { echo "FAILED: $failures cases"; exit 1; }
echo "OK: every lock case kept to one calculator per folder"
