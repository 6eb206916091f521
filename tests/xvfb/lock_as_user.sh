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
#   what that holder wrote; a burst of starts at a stopped holder whose lock is gone, more than
#   its queue takes, is refused the same way, and none of them runs;
# - removed, replaced, renamed or linked from elsewhere while the first runs, a second start still
#   hands over, from a session of its own too, and the first's quit leaves other files alone;
#   a start during a quit whose save is slowed waits until that quit has ended, then runs on
#   what it saved, never beside it;
# - a folder that took no new file at the first start (a full disk) runs without the lock, says
#   so, answers later starts and saves at its quit;
# - root's start on the account's folder is refused at once: another user's program answers.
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
    rm -rf "$base"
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
# saved_or_kept <pid> <memory file>: quits_and_saved, but the quit may find the file changed
# since it was read (a box says so) and keep X = 42 beside it instead; either is right.
saved_or_kept() {
    local box=
    xdotool windowfocus --sync "$(main_window_of "$1")" 2>/dev/null
    xdotool key ctrl+q
    for _ in $(seq 150); do
        alive "$1" || break
        box=$(box_of "$1") && break
        sleep 0.1
    done
    if [[ -n $box ]]; then
        xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key Return
    fi
    ends "$1" 15 || { fail "Ctrl+Q did not quit the first"; return 1; }
    ((status == 0)) || { fail "the first ended with status $status"; return 1; }
    if [[ -z $box ]]; then
        grep -q '"Stk-X":42' "$2" 2>/dev/null || { fail "the first's X = 42 was not saved: $(cat "$2" 2>&1)"; return 1; }
    elif ! grep -qs '"Stk-X":42' "$2".kept-*; then
        fail "a box at the quit, and X = 42 kept nowhere: $(ls "${2%/*}")"
        return 1
    fi
}
# refused <name> <words>: a start shows one box, no main window, and says <words> on its
# terminal; Return closes the box and the start ends non-zero.
refused() {
    start "$1"
    says_no "$@"
}
# says_no <name> <words>: refused, for the start already made ($started).
says_no() {
    local box=
    for _ in $(seq 200); do
        box=$(box_of "$started") && { box_at=$EPOCHREALTIME; break; }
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
# The process has not ended: an ended child that bash has not yet reaped counts as ended.
alive() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ -n $state && ${state%% *} != Z ]]
}
# forget <pid>...: ended here, so that kill_all never signals a number the system gave again.
forget() {
    local p q kept=()
    for p in "${pids[@]}"; do
        for q in "$@"; do [[ $p == "$q" ]] && continue 2; done
        kept+=("$p")
    done
    pids=("${kept[@]}")
}
# Main windows of processes other than <pid>.
other_main_windows() {
    local id n=0
    for id in $(xdotool search --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' 2>/dev/null); do
        [[ $(xdotool getwindowpid "$id" 2>/dev/null) == "$1" ]] || n=$((n + 1))
    done
    echo "$n"
}
# The abstract name the calculator on the account's folder answers at, as /proc/net/unix shows it.
answer_name() { echo "@tarvo-q9x-$(printf '%s' "$(realpath "$support")" | sha256sum | cut -c1-24)"; }
listening_at() { grep -qF " $1" /proc/net/unix; }
# change_lock <how>: another program does it to the first's lock while the first runs; a file
# the first's quit must leave alone in $watched.
change_lock() {
    watched=
    case $1 in
    removed) rm "$lock" ;;
    replaced) rm "$lock" && as_user sh -c "printf 'another program\n' >'$lock'" && watched=$lock ;;
    renamed) mv "$lock" "$uhome/elsewhere/renamed.lock" && watched=$uhome/elsewhere/renamed.lock ;;
    hard_linked) as_user ln "$lock" "$uhome/elsewhere/Tarvo-Q9X.lock" && watched=$uhome/elsewhere/Tarvo-Q9X.lock ;;
    esac
}
# Seconds since <start> ($EPOCHREALTIME), to a tenth.
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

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
    change_lock "$change"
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
        # The second asks before it looks at the lock: it neither makes nor takes one.
        if hands_over second XDG_DATA_HOME="$tdata"; then
            if [[ -e $tsupport/Tarvo-Q9X.lock ]]; then
                fail "a lock file appeared while the first ran without one"
            elif saved_or_kept "$first" "$tsupport/Memory.txt"; then
                # Taken at the quit, before the save, and let go with the process.
                [[ -e $tsupport/Tarvo-Q9X.lock ]] && fail "the lock the first took at its quit stayed"
                [[ -e $tsupport/Tarvo-Q9X.lock ]] || ok "one calculator, and the first's quit saved its values"
            fi
        fi
    else
        fail "the first showed no window"
    fi
    kill_all
    umount "$tdata" && mounted=
else
    echo "SKIP: $case: no tmpfs can be mounted here"
fi

# 10. Root starts on the account's folder while the account's calculator runs: the start is
# told at once that another user's program answers, never that a process should be ended.
begin "root's start on the account's folder"
if first_start first; then
    mkdir -p -m 700 "$base/root/runtime"
    from_root=$EPOCHREALTIME
    env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" HOME="$uhome" XDG_DATA_HOME="$uhome/data" \
        XDG_CONFIG_HOME="$base/root/config" XDG_CACHE_HOME="$base/root/cache" XDG_RUNTIME_DIR="$base/root/runtime" \
        QT_QPA_PLATFORM=xcb "$prog/tarvo-q9x" >"$base/root.log" 2>&1 &
    started=$!
    pids+=("$started")
    if says_no root "could not be brought to the front: another user's program answers at '$(answer_name)'"; then
        box_after=$(awk -v a="$from_root" -v b="$box_at" 'BEGIN { printf "%.1f", b - a }')
        if grep -q "end that process" "$base/root.log"; then
            fail "the box asked to end a process: $(cat "$base/root.log")"
        elif [[ -n $(find "$uhome/data" -uid 0) ]]; then
            fail "root's start left files of root's in the account's folder: $(find "$uhome/data" -uid 0)"
        elif [[ $(head -1 "$lock" 2>/dev/null) != "$first" ]]; then
            fail "the lock no longer names the account's calculator: $(cat "$lock" 2>&1)"
        elif ! alive "$first" || [[ -z $(main_window_of "$first") ]]; then
            fail "the account's calculator did not keep running"
        else
            quits_and_saved "$first" "$support/Memory.txt" &&
                ok "refused, its box shown ${box_after}s after the start; the account's calculator saved"
        fi
    fi
fi

# 11. The lock changed while the first runs, then its quit slowed (its first fsync waits 3 s,
# made so by strace as root) and a start made meanwhile: that start waits until the first has
# ended, then runs on what it saved; never two windows, and no box at the quit.
# slowed_quit: Ctrl+Q to the first; 0.5 s after its quit began, a second start.
slowed_quit() {
    local second box shown_at= ended_at= during= early= quitting from n w
    quitting="$(answer_name)/quitting"
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    from=$EPOCHREALTIME
    xdotool key ctrl+q
    for _ in $(seq 300); do listening_at "$quitting" && break; alive "$first" || break; sleep 0.05; done
    listening_at "$quitting" || { fail "no one listened at '$quitting' once the quit began"; return 1; }
    sleep 0.5
    start second
    second=$started
    alive "$first" && during=1
    for _ in $(seq 600); do
        n=$(main_windows)
        ((n <= 1)) || { fail "$n main windows at once"; return 1; }
        box=$(box_of "$first") && { fail "the first showed a box at its quit: $(xdotool getwindowname "$box")"; return 1; }
        box=$(box_of "$second") && { fail "the second showed a box: $(xdotool getwindowname "$box")"; return 1; }
        # Its window first, then the first's name: still listened at after that window was seen,
        # the first was still saving. The name goes with the quit's last write, a few
        # milliseconds before the process ends: that the process has ended is only told.
        w=$(main_window_of "$second")
        if [[ -n $w ]] && listening_at "$quitting"; then
            fail "the second showed its window while the first still saved"
            return 1
        fi
        if alive "$first"; then
            [[ -z $w ]] || early=1
        elif [[ -z $ended_at ]]; then
            ended_at=$(since "$from")
        fi
        [[ -n $w ]] && { shown_at=$(since "$from"); break; }
        alive "$second" || { fail "the second ended while the first quit"; return 1; }
        sleep 0.1
    done
    [[ -n $shown_at ]] || { fail "the second showed no window"; return 1; }
    ends "$first" 5 || { fail "the first's process did not end"; return 1; }
    ((status == 0)) || { fail "the first's quit ended with status $status"; return 1; }
    # A file put in the lock's place is the lock of the start that comes next: only one elsewhere stays.
    if [[ -n $watched && $watched != "$lock" && $(cat "$watched" 2>&1) != "$before" ]]; then
        fail "the first's quit changed $watched: '$before' became '$(cat "$watched" 2>&1)'"
        return 1
    fi
    quits_and_saved "$second" "$support/Memory.txt" || return 1
    [[ -n $during ]] || echo "NOTE: $case: the second started only after the first had ended"
    [[ -z $early ]] || echo "NOTE: $case: the second's window came before the first's process was gone"
    ok "the first ended ${ended_at:-(after that window)}s after Ctrl+Q; the second, started during its quit, showed its window at ${shown_at}s"
}
traced() { [[ $(awk '$1 == "TracerPid:" { print $2 }' "/proc/$1/status" 2>/dev/null) =~ ^[1-9] ]]; }
for change in removed replaced renamed hard_linked; do
    case="a start during a slowed quit"
    command -v strace >/dev/null || { echo "SKIP: $case: no strace here"; break; }
    begin "a start during a slowed quit, the lock $change while the first ran"
    first_start first || continue
    change_lock "$change"
    before=$([[ -n $watched ]] && cat "$watched")
    strace -f -qq -o /dev/null -p "$first" -e trace=fsync -e inject=fsync:delay_enter=3000000:when=1 \
        2>"$base/strace.log" &
    tracer=$!
    for _ in $(seq 100); do traced "$first" && break; kill -0 "$tracer" 2>/dev/null || break; sleep 0.1; done
    if ! traced "$first"; then
        echo "SKIP: $case: strace cannot attach: $(cat "$base/strace.log")"
        kill "$tracer" 2>/dev/null
        wait "$tracer" 2>/dev/null
        break
    fi
    slowed_quit
    kill "$tracer" 2>/dev/null
    wait "$tracer" 2>/dev/null
done

# 12. Twelve starts at one instant at a stopped calculator whose lock file is gone: more calls
# than its queue takes. A full queue is a live calculator: each is refused after its wait, none
# runs beside it, and once the calculator goes on, starts hand over to it and then follow it.
begin "twelve starts at once at a stopped calculator, its lock removed"
if first_start stopped; then
    rm "$lock"
    kill -STOP "$first"
    go=$base/go
    rm -f "$go"
    burst=()
    for n in $(seq 12); do
        start "burst$n" sh -c 'while [ ! -e "$0" ]; do sleep 0.01; done; exec "$1"' "$go"
        burst+=("$started")
    done
    from=$EPOCHREALTIME
    touch "$go"
    declare -A boxed=()
    refusals=0
    beside=0
    queued=0
    name=$(answer_name)
    for _ in $(seq 600); do
        # Calls waiting in the stopped calculator's queue (it takes 8, and one more).
        n=$(ss -xlH 2>/dev/null | awk -v at="$name" '$5 == at { print $3 }')
        ((${n:-0} > queued)) && queued=$n
        beside=$(other_main_windows "$first")
        ((beside == 0)) || break
        waiting=0
        for p in "${burst[@]}"; do
            [[ -n ${boxed[$p]:-} ]] && continue
            if box_of "$p" >/dev/null; then boxed[$p]=1; elif alive "$p"; then waiting=1; fi
        done
        ((waiting)) || break
        sleep 0.2
    done
    all_boxed=$(since "$from")
    if ((beside != 0)); then
        fail "$beside calculators ran beside the stopped one"
    else
        refusals=0
        for n in $(seq 12); do
            p=${burst[n - 1]}
            if [[ -z ${boxed[$p]:-} ]]; then
                fail "burst$n showed no box"
            elif ! grep -qF "Another calculator holds '$support' and does not answer." "$base/burst$n.log"; then
                fail "burst$n was refused for another reason"
            else
                refusals=$((refusals + 1))
            fi
        done
        [[ -e $lock ]] && fail "a start took the lock: $(cat "$lock")"
    fi
    for p in "${burst[@]}"; do kill -9 "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    forget "${burst[@]}"
    kill -CONT "$first"
    if ((beside == 0 && refusals == 12)) && [[ ! -e $lock ]] && hands_over after_burst &&
        quits_and_saved "$first" "$support/Memory.txt"; then
        start after_quit
        if ! shown "$started"; then
            fail "the start after the quit showed no window"
        elif box_of "$started" >/dev/null; then
            fail "the start after the quit showed a box"
        else
            quits_and_saved "$started" "$support/Memory.txt" &&
                ok "12 refused, the last box ${all_boxed}s after they began, up to $queued queued; then one handed over, one followed"
        fi
    fi
fi

((failures == 0)) || { echo "FAILED: $failures cases"; exit 1; }
echo "OK: every lock case kept to one calculator per folder"
