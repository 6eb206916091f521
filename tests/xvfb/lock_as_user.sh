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
# Another account (uid 65533) can neither stop nor fool a start:
# - its program at the folder's name before the first start (one whose queue is full, one that
#   takes every call and never answers) neither stops that start nor keeps later ones from it: the
#   first runs at once, with no box, a second hands over to it, and once that program has gone the
#   first listens at its name again; with the first's lock file removed as well, a start still
#   hands over, and one made during a slowed quit waits until that quit has ended, then runs on what
#   it saved, and nothing is kept beside a state file;
# - that program gone while the first is not back at its name (stopped, in a slowed quit, with a box
#   at its quit, or just then), the name and the lock's path free: a start still finds the first
#   beside the name: it is refused after its wait, waits on the quit, or hands over; never a second
#   calculator;
# - its datagram and seqpacket sockets at the folder's name (the kernel keeps a name apart for each
#   type of socket) are never taken for the calculator: a start that gave up waiting on a slow save
#   says the files are still being saved, never that a process should be ended, and starts at a
#   stopped calculator whose queue is full and whose lock file is gone are refused after their
#   wait, none running beside it;
# - a holder that no start can reach (in a network namespace of its own, or through a bind mount:
#   another real path, so another name) refuses a start at once, without asking to end it.
# Where the system refuses the kernel's table of sockets (some sandboxes do), what a call proves
# still counts:
# - another account's program at the folder's name (its queue full, or taking every call) neither
#   refuses the first start nor holds it up: its window comes at once, with no box, and it saves;
# - a start made during a quit slowed past its wait says the files are still being saved, never
#   that a process should be ended; the quit ends as it would and saves.
# Each case is run to its end; the script fails when any failed.
# Usage (inside xvfb-run, as root): [ONLY="13 16"] lock_as_user.sh <path to tarvo-q9x>
# ONLY runs the cases of those numbers alone.
set -uo pipefail
app=$1
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
    echo "SKIP: needs root and setpriv, to run the program as another account"
    exit 77
fi
# nobody: an account with no home and no login, as ordinary as it gets.
uid=65534 gid=65534
# Another account, for programs at the names the account's calculator asks at.
other_uid=65533
base=$(mktemp -d)
pids=()
failures=0
mounted=
# Checks of the case that failed while it went on; the case fails with them.
noted=()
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
    local n
    for n in "${noted[@]}"; do echo "FAIL: $case: $n"; done
    noted=()
    echo "FAIL: $case: $*"
    failures=$((failures + 1))
    for log in "$base"/*.log; do [[ -s $log ]] && { echo "--- ${log##*/}:"; cat "$log"; }; done
    return 1
}
# note <words>: a check failed, but what comes after it still tells something: the case goes on,
# and fails at its end (verdict) or at its next fail.
note() { noted+=("$*"); }
# verdict <words>: the case passed, unless a check noted a failure.
verdict() {
    ((${#noted[@]})) || { ok "$@"; return 0; }
    local last=${noted[-1]}
    unset 'noted[-1]'
    fail "$last"
}

# The program where the account can reach it.
source "$(dirname "$0")/account_copy.sh"
copy_program "$app" "$base/prog"

uhome=$base/home
mkdir -m 700 "$uhome" "$uhome/runtime"
cp "${XAUTHORITY:?xvfb-run sets it}" "$uhome/.Xauthority"
chown -R "$uid:$gid" "$uhome"
# in_data <folder in the account's home>: its data folder, which holds the support folder; the
# support folder's path names the calculator's answer name.
in_data() {
    data=$uhome/$1
    support=$data/TarvoSoftware/Tarvo-Q9X
    lock=$support/Tarvo-Q9X.lock
    # A command as the account, in an environment of its own. Each step execs the next: started in
    # the background, its pid is the program's. A start may set more of the environment
    # (NAME=value), or put a command before the program that execs it (env -u NAME drops a variable).
    as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups
        env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="$uhome/.Xauthority" HOME="$uhome"
        XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$uhome/config" XDG_CACHE_HOME="$uhome/cache"
        XDG_RUNTIME_DIR="$uhome/runtime" QT_QPA_PLATFORM=xcb)
}
in_data data
as_user() { "${as_user[@]}" "$@"; }
# begin <case> [data folder]: a case of its own, on a fresh folder ('data' unless given), with no
# calculator left from the last.
begin() {
    case=$1
    noted=()
    kill_all
    rm -f "$base"/*.log
    rm -rf "$uhome"/data* "$uhome/config" "$uhome/cache" "$uhome/elsewhere"
    in_data "${2:-data}"
    as_user mkdir -p "$support" "$uhome/elsewhere"
    echo "== $case"
}
# wanted <number>: the case of that number is to be run (ONLY names the cases to run, if set).
wanted() { [[ -z ${ONLY:-} || " $ONLY " == *" $1 "* ]]; }
ok() { echo "OK: $case: $*"; }
# measured <words>: a figure, shown whether or not the case passes.
measured() { echo "   $*"; }

# A command of root's that starts run through, execing the rest (unshare -n: a network of its own).
through=()
# start <name> [env words]: the program as the account, in the background; its pid in $started.
start() {
    local name=$1
    shift
    "${through[@]}" "${as_user[@]}" "$@" "$prog/tarvo-q9x" >"$base/$name.log" 2>&1 &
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
# quit_answering <pid>: Ctrl+Q to it; each box its quit shows (one a file, one after another) is
# closed with Return, and counted in $quit_boxes. False when it did not end within 15 s; its status
# in $status.
quit_answering() {
    local box seen=()
    xdotool windowfocus --sync "$(main_window_of "$1")" 2>/dev/null
    xdotool key ctrl+q
    for _ in $(seq 150); do
        alive "$1" || break
        if box=$(box_of "$1"); then
            [[ " ${seen[*]} " == *" $box "* ]] || seen+=("$box")
            xdotool windowfocus --sync "$box" 2>/dev/null
            xdotool key Return
            sleep 0.4
        fi
        sleep 0.1
    done
    quit_boxes=${#seen[@]}
    ends "$1" 15
}
# saved_or_kept <pid> <memory file>: quits_and_saved, but the quit may find the file changed
# since it was read (a box says so) and keep X = 42 beside it instead; either is right.
saved_or_kept() {
    quit_answering "$1" || { fail "Ctrl+Q did not quit the first"; return 1; }
    ((status == 0)) || { fail "the first ended with status $status"; return 1; }
    if ((quit_boxes == 0)); then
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
    # A hung holder is waited on for 10 s before the box: looked for well past that, as a loaded
    # machine stretches both the wait and each look.
    for _ in $(seq 400); do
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
name_of() { echo "@tarvo-q9x-$(printf '%s' "$(realpath -m "$1")" | sha256sum | cut -c1-24)"; }
answer_name() { name_of "$support"; }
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
# hear <name> <words>: notes when the start <name> ($started) writes <words> on its terminal, to a
# twentieth of a second: its box comes a moment later, but is found only as often as xdotool can
# look, which on a busy machine is a few times a second.
hear() {
    local pid=$started
    rm -f "$base/$1.said"
    (while alive "$pid"; do
        grep -qF "$2" "$base/$1.log" && { echo "$EPOCHREALTIME" >"$base/$1.said"; break; }
        sleep 0.05
    done) &
    hearer=$!
}
# heard <name> <start>: seconds from <start> until those words were written; nothing if they were not.
heard() {
    for _ in $(seq 20); do [[ -s $base/$1.said ]] && break; alive "$hearer" || break; sleep 0.05; done
    kill "$hearer" 2>/dev/null
    wait "$hearer" 2>/dev/null
    [[ -s $base/$1.said ]] && awk -v a="$2" -v b="$(cat "$base/$1.said")" 'BEGIN { printf "%.1f", b - a }'
    return 0
}
# over <seconds> <limit>: the figure is past the limit.
over() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# Said "at once": seconds well short of the 10 s a start waits on a live calculator, so that a
# loaded machine does not stretch a pass into a failure; the figures themselves are printed.
quick=6
# The process listening for streams at an abstract name, and the calls it takes (its backlog: ss's
# Send-Q); a seqpacket listener may hold the same name. /proc/net/unix names no owner; ss does, for root.
listener_pid() {
    ss -xlHp 2>/dev/null | awk -v at="$1" '$1 == "u_str" && $5 == at && match($0, /pid=[0-9]+/) {
        print substr($0, RSTART + 4, RLENGTH - 4); exit }'
}
backlog_at() { ss -xlH 2>/dev/null | awk -v at="$1" '$1 == "u_str" && $5 == at { print $4; exit }'; }
# The types of the sockets at an abstract name (ss's u_str, u_dgr, u_seq), in the kernel's order.
kinds_at() {
    ss -xaH 2>/dev/null | awk -v at="$1" '$5 == at && $2 != "ESTAB" { printf "%s%s", sep, $1; sep = " " }'
}
# From its quit until its process ends a calculator listens at its name with a backlog of 128, so
# that the starts made meanwhile wait in its queue.
saving() { [[ $(backlog_at "$1") == 128 ]]; }
# refusal <name> [env words]: a start that is to be refused: its box, which Return closes, then its
# end. How long it took to say why in $took (to find its box in $box_took), the status in $status;
# what it said is the caller's to judge.
refusal() {
    local from=$EPOCHREALTIME box=
    start "$@"
    hear "$1" "Tarvo-Q9X not started:"
    for _ in $(seq 200); do
        box=$(box_of "$started") && break
        [[ -n $(main_window_of "$started") ]] && break
        alive "$started" || break
        sleep 0.1
    done
    box_took=$(since "$from")
    took=$(heard "$1" "$from")
    took=${took:-$box_took}
    [[ -n $box ]] || { fail "$1: no box shown in ${box_took}s"; return 1; }
    [[ -z $(main_window_of "$started") ]] || { fail "$1: the calculator started beside the first"; return 1; }
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    ends "$started" 10 || { fail "$1: the box closed, but the start did not end"; return 1; }
}
# What the start said when it was refused.
refused_with() { grep -m1 -F "Tarvo-Q9X not started:" "$base/$1.log"; }

# A program of the other account at an abstract name: 'full' takes no call and its queue is full
# (a backlog of 0 holds one call, its own); 'accepting' takes every call and never answers; 'types'
# binds a datagram socket and a listening seqpacket socket there, beside any stream listener (the
# kernel keeps the name apart for each type). Run as the account, 'calls' calls the listener there
# until its queue is full, and holds those calls, as a burst of starts would. The system's python,
# not a shim under root's home that the account cannot read.
cat >"$base/other.py" <<'EOF'
import signal, socket, sys
at = "\0" + sys.argv[1]
mode = sys.argv[2]
held = []
def fill():
    while True:
        call = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        call.setblocking(False)
        try:
            call.connect(at)
        except BlockingIOError:
            return
        held.append(call)
def hold():
    print("ready", flush=True)
    while True:
        signal.pause()
if mode == "calls":
    fill()
    hold()
if mode == "types":
    for kind in (socket.SOCK_DGRAM, socket.SOCK_SEQPACKET):
        held.append(socket.socket(socket.AF_UNIX, kind))
        held[-1].bind(at)
    held[-1].listen(128)
    hold()
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(at)
if mode == "full":
    listener.listen(0)
    fill()
    hold()
listener.listen(128)
print("ready", flush=True)
while True:
    held.append(listener.accept()[0])
EOF
chmod 644 "$base/other.py"
# other_program <name as ss shows it> <mode> [uid]: other.py as the other account (or as that
# uid), once it is ready; its pid in $other.
other_program() {
    local as=${3:-$other_uid}
    setpriv --reuid="$as" --regid="$as" --clear-groups /usr/bin/python3 "$base/other.py" "${1#@}" "$2" \
        >"$base/other-$2.log" 2>&1 &
    other=$!
    pids+=("$other")
    for _ in $(seq 200); do
        [[ $(cat "$base/other-$2.log") == ready ]] && return 0
        alive "$other" || break
        sleep 0.1
    done
    fail "other.py $2 at '$1' did not get ready"
}
# other_listens <name> <full|accepting>: the other account's program listens at the name.
other_listens() {
    other_program "$1" "$2" || return 1
    [[ $(listener_pid "$1") == "$other" ]] || { fail "the other account's program did not listen at '$1'"; return 1; }
}
# other_binds <name>: the other account's datagram and seqpacket sockets at the name.
other_binds() {
    local kinds
    other_program "$1" types || return 1
    kinds=$(kinds_at "$1")
    [[ " $kinds " == *" u_dgr "* && " $kinds " == *" u_seq "* ]] ||
        { fail "the other account's sockets are not at '$1' (there: ${kinds:-nothing})"; return 1; }
}

# The kernel lists the sockets of one abstract name in an order that the name decides, and a start
# that took the last one it found for the calculator's would be fooled wherever another type comes
# after the stream listener. Data folders whose names put the three types in three such orders,
# tried on those names bound here for a moment: the folders in $folders, their orders in $orders.
folders=() orders=()
candidates=()
for n in $(seq 40); do candidates+=("$(name_of "$uhome/data$n/TarvoSoftware/Tarvo-Q9X")"); done
listed=$(/usr/bin/python3 -c '
import socket, subprocess, sys
held = []
for name in sys.argv[1:]:
    for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM, socket.SOCK_SEQPACKET):
        held.append(socket.socket(socket.AF_UNIX, kind))
        held[-1].bind("\0" + name)
print(subprocess.run(["ss", "-xaH"], capture_output=True, text=True).stdout)' "${candidates[@]#@}")
for n in $(seq 40); do
    order=$(awk -v at="${candidates[n - 1]}" '$5 == at { printf "%s%s", sep, $1; sep = "," }' <<<"$listed")
    [[ $order == *,*,* && $order != *u_str && " ${orders[*]} " != *" $order "* ]] || continue
    folders+=("data$n")
    orders+=("$order")
    ((${#folders[@]} == 3)) && break
done
if ((${#folders[@]} < 3)); then
    echo "NOTE: the stream listener came first or between in only ${#folders[@]} orders at 40 names"
    while ((${#folders[@]} < 3)); do folders+=("data$((41 + ${#folders[@]}))") orders+=(untried); done
fi
# other_types <i> <before|after>: a case's words for those sockets, bound then, in folder <i>.
other_types() {
    echo "another account's datagram and seqpacket sockets at the name bound $2 the first start, in ${folders[$1]} (listed ${orders[$1]})"
}

# 1. Root's lock, mode 0644, in the account's folder: a start as root left it there.
if wanted 1; then
    begin "root's read-only lock"
    : >"$lock"
    chmod 644 "$lock"
    first_start first && hands_over second && quits_and_saved "$first" "$support/Memory.txt" &&
        ok "the second start handed over"
fi

# 2. A lock the account cannot open at all, made so by the account itself.
if wanted 2; then
    begin "a lock the account cannot open"
    as_user sh -c ": >'$lock' && chmod 000 '$lock'"
    if refused unopenable1 "'$lock' is a file the calculator cannot open (Permission denied)" &&
        refused unopenable2 "'$lock' is a file the calculator cannot open (Permission denied)"; then
        if [[ $(stat -c %a "$lock") == 0 && ! -s $lock ]]; then ok "every start refused, the file left as it was"
        else fail "the unopenable lock was changed"; fi
    fi
fi

# 3. A lock that is a second name of another of the account's files.
if wanted 3; then
    begin "a hard link at the lock's path"
    as_user sh -c "printf 'keep me\n' >'$uhome/elsewhere/precious.txt' && ln '$uhome/elsewhere/precious.txt' '$lock'"
    if refused hard_link1 "'$lock' is a second name (a hard link) of another file" &&
        refused hard_link2 "'$lock' is a second name (a hard link) of another file"; then
        if [[ $(cat "$uhome/elsewhere/precious.txt") == "keep me" ]]; then ok "every start refused, the linked file left as it was"
        else fail "the linked file was written: $(cat "$uhome/elsewhere/precious.txt")"; fi
    fi
fi

# 4. A hung first calculator: the next start waits for its answer, then names it.
if wanted 4; then
    begin "a hung calculator"
    if first_start hung; then
        kill -STOP "$first"
        refused "not_answered" "Another calculator already runs over '$support' (process $first on" &&
            ok "the start named the hung process"
        kill -CONT "$first"
    fi
fi

# 5. While the first runs, other programs remove, replace, rename or link the lock file.
if wanted 5; then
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
fi

# 6. A second start from a session without a runtime folder: a terminal after su, a remote login.
if wanted 6; then
    begin "a second start without XDG_RUNTIME_DIR"
    first_start first && hands_over second env -u XDG_RUNTIME_DIR && quits_and_saved "$first" "$support/Memory.txt" &&
        ok "the second start found the first and handed over"
fi

# 7. A lock the account can only read, holding old lines, and a holder that does not answer.
if wanted 7; then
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
fi

# 8. A support folder of mode 1777 shared with root, and root's link at the lock's path.
if wanted 8; then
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
fi

# 9. The folder had no free inode at the first start; then space came back.
if wanted 9; then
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
fi

# 10. Root starts on the account's folder while the account's calculator runs: the start is
# told at once that another user's program answers, never that a process should be ended.
if wanted 10; then
    begin "root's start on the account's folder"
    if first_start first; then
        mkdir -p -m 700 "$base/root/runtime"
        from_root=$EPOCHREALTIME
        env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" HOME="$uhome" XDG_DATA_HOME="$data" \
            XDG_CONFIG_HOME="$base/root/config" XDG_CACHE_HOME="$base/root/cache" XDG_RUNTIME_DIR="$base/root/runtime" \
            QT_QPA_PLATFORM=xcb "$prog/tarvo-q9x" >"$base/root.log" 2>&1 &
        started=$!
        pids+=("$started")
        if says_no root "could not be brought to the front: another user's program answers at '$(answer_name)'"; then
            box_after=$(awk -v a="$from_root" -v b="$box_at" 'BEGIN { printf "%.1f", b - a }')
            if grep -q "end that process" "$base/root.log"; then
                fail "the box asked to end a process: $(cat "$base/root.log")"
            elif [[ -n $(find "$data" -uid 0) ]]; then
                fail "root's start left files of root's in the account's folder: $(find "$data" -uid 0)"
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
fi

# 11. The lock changed while the first runs, then its quit slowed (its first fsync waits 3 s,
# made so by strace as root) and a start made meanwhile: that start waits until the first has
# ended, then runs on what it saved; never two windows, and no box at the quit.
# slowed_quit: Ctrl+Q to the first; 0.5 s after its quit began, a second start.
slowed_quit() {
    local second box shown_at= ended_at= during= early= had= name from n w
    name=$(answer_name)
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    from=$EPOCHREALTIME
    xdotool key ctrl+q
    for _ in $(seq 300); do
        n=$(backlog_at "$name")
        [[ $n == 128 ]] && break
        [[ -n $n ]] && had=$n
        alive "$first" || break
        sleep 0.05
    done
    [[ $n == 128 ]] || {
        fail "the first's name took no backlog of 128 at its quit (it had ${had:-none}; the first $(alive "$first" && echo runs || echo ended))"
        return 1
    }
    sleep 0.5
    start second
    second=$started
    alive "$first" && during=1
    for _ in $(seq 600); do
        n=$(main_windows)
        ((n <= 1)) || { fail "$n main windows at once"; return 1; }
        box=$(box_of "$first") && { fail "the first showed a box at its quit: $(xdotool getwindowname "$box")"; return 1; }
        box=$(box_of "$second") && { fail "the second showed a box: $(xdotool getwindowname "$box")"; return 1; }
        # Its window first, then the first's name: still listened at with the quit's backlog after
        # that window was seen, the first was still saving. The name goes with the quit's last
        # write, a few milliseconds before the process ends: that the process has ended is only told.
        w=$(main_window_of "$second")
        if [[ -n $w ]] && saving "$name"; then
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
# slow_fsyncs <seconds> <calls>: strace, as root, holds each of the first's first fsyncs that long;
# it writes "fsync(" to $base/fsync.trace as the first begins. False, after a SKIP, where it
# cannot attach.
slow_fsyncs() {
    : >"$base/fsync.trace"
    strace -f -qq -o "$base/fsync.trace" -p "$first" -e trace=fsync \
        -e inject=fsync:delay_enter=$(($1 * 1000000)):when=1..$2 2>"$base/strace.log" &
    tracer=$!
    for _ in $(seq 100); do traced "$first" && return 0; kill -0 "$tracer" 2>/dev/null || break; sleep 0.1; done
    echo "SKIP: $case: strace cannot attach: $(cat "$base/strace.log")"
    untrace
    return 1
}
# The first's slowed fsync has begun and is still held: strace writes a call as it enters, and the
# rest of its line, "(DELAYED)", once the delay is over.
held_fsync() { grep -q 'fsync(' "$base/fsync.trace" && ! grep -q 'DELAYED' "$base/fsync.trace"; }
untrace() {
    [[ -n ${tracer:-} ]] || return 0
    kill "$tracer" 2>/dev/null
    wait "$tracer" 2>/dev/null
    tracer=
}
if wanted 11; then
    for change in removed replaced renamed hard_linked; do
        case="a start during a slowed quit"
        command -v strace >/dev/null || { echo "SKIP: $case: no strace here"; break; }
        begin "a start during a slowed quit, the lock $change while the first ran"
        first_start first || continue
        change_lock "$change"
        before=$([[ -n $watched ]] && cat "$watched")
        slow_fsyncs 3 1 || break
        slowed_quit
        untrace
    done
fi

# 12. Twelve starts at one instant at a stopped calculator whose lock file is gone: more calls
# than its queue takes. A full queue of the account's own is a live calculator (another
# account's, in 13, is not): each is refused after its wait, none runs beside it, and once the
# calculator goes on, starts hand over to it and then follow it.
if wanted 12; then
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
            n=$(ss -xlH 2>/dev/null | awk -v at="$name" '$1 == "u_str" && $5 == at { print $3 }')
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
fi

# handed_over <name> <from>: hands_over, for the start just made ($started), where a failure is
# noted and a calculator that start ran is ended, so that the case goes on; seconds since <from> in
# $took.
handed_over() {
    local pid=$started box='' beside=0 said
    for _ in $(seq 300); do
        alive "$pid" || break
        box=$(box_of "$pid") && break
        beside=$(other_main_windows "$first")
        ((beside == 0)) || break
        sleep 0.1
    done
    took=$(since "$2")
    if [[ -z $box ]] && ((beside == 0)) && ends "$pid" 1; then
        forget "$pid"
        ((status == 0)) || { note "the start '$1' ended with status $status"; return 1; }
        [[ $(main_windows) == 1 ]] || { note "$(main_windows) calculators run on one folder"; return 1; }
        return 0
    fi
    if said=$(refused_with "$1"); then
        note "the start '$1' was refused after ${took}s: $said"
    elif [[ -n $box ]]; then
        note "the start '$1' ran a calculator beside the first, its box after ${took}s: $(head -1 "$base/$1.log")"
    elif ((beside)); then
        note "the start '$1' ran a calculator beside the first, its window after ${took}s"
    else
        note "the start '$1' did not end within ${took}s"
    fi
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    forget "$pid"
    return 1
}

# 13. Another account's program at the folder's name before the account's first start, one whose
# queue is full and one that takes every call and never answers: the first start runs at once,
# with no box and no word of later starts that cannot find it, and a second start hands over to
# it. Once that program has gone the first listens at its name again, and a third start hands over.
other_at_the_name() {
    local name from window_at window_took said second_took back third_took
    name=$(answer_name)
    other_listens "$name" "$1" || return 1
    from=$EPOCHREALTIME
    start first
    first=$started
    box=
    window_at=
    # A box may come after the window: looked for a while longer once that window is there.
    for _ in $(seq 200); do
        box=$(box_of "$first") && break
        alive "$first" || break
        [[ -z $window_at && -n $(main_window_of "$first") ]] && window_at=$EPOCHREALTIME
        [[ -n $window_at ]] && over "$(since "$window_at")" 3 && break
        sleep 0.1
    done
    if [[ -n $box ]]; then
        note "the first start showed a box after $(since "$from")s"
        xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key Return
    fi
    said=$(refused_with first) && { fail "the first start was refused: $said"; return 1; }
    said=$(grep -m1 -F "cannot answer later starts" "$base/first.log") && note "the first start said: $said"
    shown "$first" || { fail "the first showed no window"; return 1; }
    window_took=$(awk -v a="$from" -v b="${window_at:-$EPOCHREALTIME}" 'BEGIN { printf "%.1f", b - a }')
    measured "the first start: its window at ${window_took}s$([[ -n $box ]] && echo ", once Return closed its box")"
    over "$window_took" "$quick" && note "the first's window came after ${window_took}s, past $quick s"
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    xdotool type --delay 60 42

    from=$EPOCHREALTIME
    start second
    if handed_over second "$from"; then measured "the second start: handed over in ${took}s"
    else measured "the second start: did not hand over (${took}s)"; fi
    second_took=$took

    kill "$other"
    wait "$other" 2>/dev/null
    forget "$other"
    from=$EPOCHREALTIME
    back=
    for _ in $(seq 100); do [[ $(listener_pid "$name") == "$first" ]] && { back=$(since "$from"); break; }; sleep 0.1; done
    if [[ -n $back ]]; then measured "the name back after ${back}s"; else measured "the name not back within 10 s"; fi
    [[ -n $back ]] ||
        { fail "the first did not listen at its name within 10 s of the other program's end (listening: '$(listener_pid "$name")')"; return 1; }
    from=$EPOCHREALTIME
    hands_over third || { measured "the third start: ended after $(since "$from")s"; return 1; }
    third_took=$(since "$from")
    measured "the third start: handed over in ${third_took}s"
    quits_and_saved "$first" "$support/Memory.txt" || return 1
    over "$back" "$quick" && echo "NOTE: $case: the first listened at its name only ${back}s after the other program ended"
    verdict "the first's window at ${window_took}s, with no box; the second handed over in ${second_took}s; the name back ${back}s after the other program ended; the third handed over in ${third_took}s"
}
if wanted 13; then
    for how in full accepting; do
        begin "another account's program at the name before the first start ($how)"
        other_at_the_name "$how"
    done
fi

# quit_ended_and_saved: the first's slowed quit (Ctrl+Q at $from) ends within 60 s with status 0,
# having saved X = 42; the seconds it took in $ended.
quit_ended_and_saved() {
    ends "$first" 60 || { fail "the first's quit did not end within 60 s"; return 1; }
    ((status == 0)) || { fail "the first's quit ended with status $status"; return 1; }
    ended=$(since "$from")
    measured "the first ended ${ended}s after Ctrl+Q"
    grep -q '"Stk-X":42' "$support/Memory.txt" 2>/dev/null ||
        { fail "the first's X = 42 was not saved: $(cat "$support/Memory.txt" 2>&1)"; return 1; }
}
# 14. A quit whose save is slowed past a start's 10 s wait while another account's datagram and
# seqpacket sockets sit at the folder's name, bound before the first start or after it. A start
# made during the quit waits, then says the files are still being saved, never that a process
# should be ended; the first ends as it would and saves. Its first two fsyncs are held 12 s each:
# with one, a start that took a second to come up on a busy machine gave up only once the quit had
# ended.
slowed_past_the_wait() {
    local name from made asked took waited ended
    name=$(answer_name)
    if [[ $1 == before ]]; then other_binds "$name" || return 1; fi
    first_start first || return 1
    if [[ $1 == after ]]; then other_binds "$name" || return 1; fi
    measured "the name's sockets, as the kernel lists them: $(kinds_at "$name")"
    slow_fsyncs 12 2 || return 0
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    from=$EPOCHREALTIME
    xdotool key ctrl+q
    # Begun: the name's backlog is the quit's, or the save is in the held fsync.
    for _ in $(seq 300); do
        saving "$name" && break
        grep -q 'fsync(' "$base/fsync.trace" && break
        alive "$first" || break
        sleep 0.05
    done
    made=$(since "$from")
    measured "the quit seen ${made}s after Ctrl+Q (the name's backlog $(backlog_at "$name"))"
    alive "$first" || { fail "the first ended ${made}s after Ctrl+Q, before its quit was seen"; return 1; }
    saving "$name" || grep -q 'fsync(' "$base/fsync.trace" || { fail "no sign of the quit in ${made}s"; return 1; }
    saving "$name" || note "the first's name took no backlog of 128 at its quit (it shows '$(backlog_at "$name")')"
    asked=$EPOCHREALTIME
    start during
    during=$started
    box=
    for _ in $(seq 300); do
        box=$(box_of "$during") && break
        [[ -n $(main_window_of "$during") ]] && break
        alive "$during" || break
        sleep 0.1
    done
    took=$(since "$from")
    waited=$(since "$asked")
    measured "the start made then: $([[ -n $box ]] && echo "its box" || echo "no box") after ${waited}s (${took}s after Ctrl+Q)"
    if [[ -z $box ]]; then
        if [[ -n $(main_window_of "$during") ]]; then
            fail "the start made during the quit ran, ${waited}s after it began, while the first $(alive "$first" && echo still saved || echo had ended)"
        else
            fail "the start made during the quit showed no box in ${waited}s"
        fi
        return 1
    fi
    # The quit outlasts the start's wait twice over: a box once it has ended waited past its time.
    alive "$first" || note "the start's box came ${took}s after Ctrl+Q, once the first had ended"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    ends "$during" 10 || { fail "the start's box closed, but the start did not end"; return 1; }
    measured "the start's status: $status"
    ((status != 0)) || note "the refused start ended with status 0"
    grep -qF "Another calculator is still saving its files in '$support'. Start this one again once it has quit." \
        "$base/during.log" || note "the start, refused ${waited}s after it began, said: $(refused_with during)"
    grep -q "end that process" "$base/during.log" && note "the start asked to end a process"
    quit_ended_and_saved || return 1
    verdict "a start made ${made}s after Ctrl+Q was refused in ${waited}s (${took}s after Ctrl+Q); the first ended at ${ended}s and saved"
}
if wanted 14; then
    if command -v strace >/dev/null; then
        i=0
        for when in before after before; do
            begin "a start during a quit slowed past its wait, $(other_types "$i" "$when")" "${folders[i]}"
            slowed_past_the_wait "$when"
            untrace
            i=$((i + 1))
        done
    else
        echo "SKIP: a start during a quit slowed past its wait: no strace here"
    fi
fi

# 15. A holder that no start can reach: it runs in a network namespace of its own (abstract names
# are the namespace's; X still answers at its socket file), or on the folder through a bind mount
# (another real path, so another name). Its lock refuses a start at once, one that asks no one to
# end that holder; the holder goes on and saves.
unreachable_holder() {
    local took
    [[ -e $lock ]] || { fail "no lock file while the first runs"; return 1; }
    listening_at "$(answer_name)" && { fail "the first answers at the folder's name: nothing parts them"; return 1; }
    refusal unreached || return 1
    measured "the start: refused after ${took}s, its box found at ${box_took}s; status $status"
    grep -qF "could not be brought to the front: nothing answers at '@tarvo-q9x-" "$base/unreached.log" ||
        note "the start, refused in ${took}s, said: $(refused_with unreached)"
    grep -q "end that process" "$base/unreached.log" && note "the start asked to end a process"
    ((status == 1)) || note "the refused start ended with status $status"
    over "$took" "$quick" && note "the start was refused after ${took}s, past $quick s"
    [[ $(main_windows) == 1 ]] || note "$(main_windows) calculators run"
    quits_and_saved "$first" "$support/Memory.txt" || return 1
    verdict "refused in ${took}s; the first saved"
}
if wanted 15; then
    begin "a holder in a network namespace of its own"
    if ! why=$(unshare -n true 2>&1); then
        echo "SKIP: $case: unshare -n cannot run here: $why"
    elif ! why=$(unshare -n "${as_user[@]}" xdotool getdisplaygeometry 2>&1); then
        echo "SKIP: $case: X cannot be reached from a network namespace of its own: $why"
    else
        through=(unshare -n)
        first_start first
        started_first=$?
        through=()
        ((started_first == 0)) && unreachable_holder
    fi
    begin "a holder through a bind mount of the account's data folder"
    mkdir -p "$uhome/bound"
    if ! why=$(mount --bind "$data" "$uhome/bound" 2>&1); then
        echo "SKIP: $case: no bind mount can be made here: $why"
    else
        mounted=$uhome/bound
        first_start first XDG_DATA_HOME="$uhome/bound" && unreachable_holder
        kill_all
        umount "$uhome/bound" && mounted=
    fi
fi

# 16. A calculator stopped with its queue of calls full and its lock file removed, while another
# account's datagram and seqpacket sockets sit at its name, bound before its start or after it:
# each of three starts is refused after its wait, none runs beside it, and once the calculator
# goes on a start hands over to it.
stopped_beside_other_types() {
    local name from n p said queued filler waiting beside=0 late=() at=()
    local -A boxed=()
    name=$(answer_name)
    if [[ $1 == before ]]; then other_binds "$name" || return 1; fi
    first_start stopped || return 1
    if [[ $1 == after ]]; then other_binds "$name" || return 1; fi
    measured "the name's sockets, as the kernel lists them: $(kinds_at "$name")"
    rm "$lock"
    kill -STOP "$first"
    other_program "$name" calls "$uid" || return 1
    filler=$other
    queued=$(ss -xlH 2>/dev/null | awk -v at="$name" '$1 == "u_str" && $5 == at { print $3 }')
    measured "calls waiting in the stopped calculator's queue: ${queued:-none}"
    from=$EPOCHREALTIME
    for n in 1 2 3; do
        start "late$n"
        late+=("$started")
    done
    for _ in $(seq 300); do
        beside=$(other_main_windows "$first")
        ((beside == 0)) || break
        waiting=0
        for p in "${late[@]}"; do
            [[ -n ${boxed[$p]:-} ]] && continue
            if box_of "$p" >/dev/null; then boxed[$p]=$(since "$from"); elif alive "$p"; then waiting=1; fi
        done
        ((waiting)) || break
        sleep 0.2
    done
    ((beside == 0)) || note "$beside calculators ran beside the stopped one"
    for n in 1 2 3; do
        p=${late[n - 1]}
        # A calculator that cannot answer later starts shows a box before its window.
        if [[ -z ${boxed[$p]:-} ]]; then
            note "late$n showed no box"
        elif ! said=$(refused_with "late$n"); then
            note "late$n ran a calculator beside the stopped one, its box at ${boxed[$p]}s: $(head -1 "$base/late$n.log")"
        elif ! grep -qF "Another calculator holds '$support' and does not answer." "$base/late$n.log"; then
            note "late$n was refused at ${boxed[$p]}s for another reason: $said"
        else
            at+=("${boxed[$p]}s")
        fi
        grep -q "end that process" "$base/late$n.log" && note "late$n asked to end a process"
    done
    measured "refused after the wait: ${#at[@]} of 3, their boxes at ${at[*]:-no time}"
    [[ -e $lock ]] && note "a start took the lock: $(cat "$lock" 2>&1)"
    for p in "${late[@]}" "$filler"; do
        kill -9 "$p" 2>/dev/null
        wait "$p" 2>/dev/null
    done
    forget "${late[@]}" "$filler"
    kill -CONT "$first"
    hands_over after || return 1
    quits_and_saved "$first" "$support/Memory.txt" || return 1
    verdict "3 refused after their wait, their boxes at ${at[*]}; then a start handed over"
}
if wanted 16; then
    i=0
    for when in after before after; do
        begin "a stopped calculator, its queue full and its lock removed; $(other_types "$i" "$when")" "${folders[i]}"
        stopped_beside_other_types "$when"
        i=$((i + 1))
    done
fi

# first_beside_other <full|accepting>: the other account's program listens at the folder's name,
# and the first start runs beside it (its pid in $first, X = 42 typed); then its lock file is removed.
first_beside_other() {
    local box='' answered=''
    other_listens "$(answer_name)" "$1" || return 1
    start first
    first=$started
    # A box at start saying later starts cannot find it is the business of 13: it is closed here.
    for _ in $(seq 200); do
        if [[ -z $answered ]] && box=$(box_of "$first"); then
            echo "NOTE: $case: the first start showed a box: $(head -1 "$base/first.log")"
            xdotool windowfocus --sync "$box" 2>/dev/null || true
            xdotool key Return
            answered=1
        fi
        [[ -n $(main_window_of "$first") ]] && break
        alive "$first" || break
        sleep 0.1
    done
    shown "$first" || { fail "the first showed no window"; return 1; }
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    xdotool type --delay 60 42
    rm "$lock"
}
# runs_after_quit <from> <made>: a start ('during') made <made> s after Ctrl+Q (at <from>), while the
# first's quit is held, shows its window only once the first has ended, and runs on what the first
# saved: its own quit finds the file as it read it and saves, and no copy is kept beside a state
# file. When it ran and when the first ended, in seconds since <from>, in $runs_at and $ended.
runs_after_quit() {
    local from=$1 made=$2 box='' beside='' early='' said kept
    runs_at='' ended=''
    start during
    during=$started
    # It runs once it shows a box other than a refusal (one saying later starts cannot find it), or
    # its window.
    for _ in $(seq 600); do
        box=$(box_of "$during") && refused_with during >/dev/null && break
        if [[ -n $box || -n $(main_window_of "$during") ]]; then
            runs_at=$(since "$from")
            { held_fsync || saving_as "$first"; } && beside=1
            alive "$first" && early=1
            break
        fi
        alive "$during" || break
        sleep 0.1
    done
    if [[ -z $runs_at ]]; then
        if said=$(refused_with during); then note "the start made during the quit was refused: $said"
        else note "the start made during the quit showed nothing in $(since "$from")s after Ctrl+Q"; fi
        kill -9 "$during" 2>/dev/null
    else
        measured "the start made ${made}s after Ctrl+Q: $([[ -n $box ]] && echo "a box" || echo "its window") at ${runs_at}s"
        [[ -n $beside ]] && note "the start made during the quit ran ${runs_at}s after Ctrl+Q, while the first still saved"
        [[ -z $beside && -n $early ]] && echo "NOTE: $case: the start made during the quit ran before the first's process was gone"
        if [[ -n $box ]]; then
            note "the start made during the quit showed a box: $(head -1 "$base/during.log")"
            xdotool windowfocus --sync "$box" 2>/dev/null || true
            xdotool key Return
        fi
    fi
    ends "$first" 30 || { fail "the first's quit did not end within 30 s"; return 1; }
    ((status == 0)) || { fail "the first's quit ended with status $status"; return 1; }
    ended=$(since "$from")
    measured "the first ended ${ended}s after Ctrl+Q"
    grep -q '"Stk-X":42' "$support/Memory.txt" 2>/dev/null ||
        note "the first's X = 42 was not saved: $(cat "$support/Memory.txt" 2>&1)"
    if [[ -n $runs_at ]]; then
        shown "$during" || { fail "the start made during the quit showed no window"; return 1; }
        # A box at its quit says the file changed since it read it: it read what was there before.
        quit_answering "$during" || { fail "Ctrl+Q did not quit the start made during the quit"; return 1; }
        ((quit_boxes == 0)) || note "the later calculator's quit showed $quit_boxes box(es): a file changed since it read it"
        ((status == 0)) || note "the start made during the quit ended with status $status"
        grep -q '"Stk-X":42' "$support/Memory.txt" 2>/dev/null ||
            note "X = 42 was not in Memory.txt after the later quit: $(cat "$support/Memory.txt" 2>&1)"
    fi
    kept=$(cd "$support" && ls -d -- *.kept-* 2>/dev/null)
    [[ -z $kept ]] || note "kept beside the state files: $kept"
}
# saving_as <pid>: the process listens with the quit's backlog at some name: it still saves.
saving_as() {
    ss -xlHp 2>/dev/null | awk -v p="pid=$1," '$1 == "u_str" && $4 == 128 && index($0, p) { n++ } END { exit !n }'
}
# slowed_quit_held [seconds] [fsyncs]: Ctrl+Q to the first, its first fsyncs held (3 s, one unless
# given); the quit has begun once one is held. False, after a SKIP, where strace cannot attach
# ($skipped set). Ctrl+Q at $from.
slowed_quit_held() {
    skipped=
    slow_fsyncs "${1:-3}" "${2:-1}" || { skipped=1; return 1; }
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    from=$EPOCHREALTIME
    xdotool key ctrl+q
    for _ in $(seq 300); do
        held_fsync && break
        alive "$first" || break
        sleep 0.05
    done
    held_fsync || {
        fail "no fsync of the first's held in $(since "$from")s after Ctrl+Q (the first $(alive "$first" && echo runs || echo ended))"
        return 1
    }
}

# 17. Another account's program at the folder's name before the first start, and the first's lock
# file removed while it runs: neither the name nor the lock leads a start to the first, yet a start
# hands over to it. A start made during its quit (the first fsync held 3 s) shows its window only
# once the first has ended, and runs on what the first saved: its own quit finds the file as it
# read it and saves, and no copy is kept beside a state file.
other_then_lock_removed() {
    local from made runs_at ended second_took
    first_beside_other "$1" || return 1

    from=$EPOCHREALTIME
    start second
    if handed_over second "$from"; then measured "the second start: handed over in ${took}s"
    else measured "the second start: did not hand over (${took}s)"; fi
    second_took=$took

    slowed_quit_held || { [[ -n $skipped ]] && return 0; return 1; }
    made=$(since "$from")
    runs_after_quit "$from" "$made" || return 1
    verdict "the second handed over in ${second_took}s; a start made ${made}s after Ctrl+Q ran at ${runs_at}s, the first having ended at ${ended}s; saved, nothing kept"
}
if wanted 17; then
    case="another account's program at the name, the lock removed"
    if command -v strace >/dev/null; then
        for folder in "${folders[@]}"; do
            for how in full accepting; do
                begin "another account's program at the name before the first start ($how), the first's lock removed; in $folder" "$folder"
                other_then_lock_removed "$how"
                untrace
            done
        done
    else
        echo "SKIP: $case: no strace here"
    fi
fi

# 18. Another account's program at the folder's name before the first start, the first's lock file
# removed, then that program gone before the first listens at the name again: the name and the
# lock's path are free, yet a start finds the first beside the name. Stopped, the first refuses a
# start after its wait and takes a later one once it goes on; quitting with its save held, it is
# waited on; with a box at its quit, a start is refused as still saving, or waits; and a start made
# as that program ends hands over. Never two main windows.
# end_other: the other account's program ($other) ends.
end_other() {
    kill "$other"
    wait "$other" 2>/dev/null
    forget "$other"
}
# watched_start <name>: a start, looked at until it shows a box, a main window shows beside the
# first's, or it ends; its wait is 10 s, so looked for well past that, as a loaded machine stretches
# it and each look. Its pid in $started, the windows beside the first in $beside, its box in $box,
# and in $took the seconds until it said why it was refused (or until the looks ended).
watched_start() {
    local from=$EPOCHREALTIME
    start "$1"
    hear "$1" "Tarvo-Q9X not started:"
    beside=0 box=
    for _ in $(seq 400); do
        beside=$(other_main_windows "$first")
        ((beside == 0)) || break
        box=$(box_of "$started") && break
        alive "$started" || break
        sleep 0.1
    done
    took=$(heard "$1" "$from")
    took=${took:-$(since "$from")}
}
# refused_after_wait <name> <pid>: a start watched_start saw refused came after its wait, gave no
# advice to end a process, and ends with a non-zero status once Return closes its box.
refused_after_wait() {
    # The wait can only be stretched: a refusal before it did not wait on the first.
    over "$took" 9.5 || note "the start was refused after ${took}s, before its wait was over"
    grep -q "end that process" "$base/$1.log" && note "the start asked to end a process"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    if ends "$2" 10; then
        measured "the start's status: $status"
        ((status != 0)) || note "the refused start ended with status 0"
    else
        note "the start's box closed, but the start did not end"
    fi
}
stopped_after_other() {
    local took said beside=0 box='' late third_from
    first_beside_other "$1" || return 1
    # Before that program ends, so that the first's retake of the name cannot run.
    kill -STOP "$first"
    end_other
    watched_start late
    late=$started
    if ((beside)); then
        measured "the start: a second calculator ran, its window at ${took}s"
        note "a second calculator ran beside the stopped one, its window at ${took}s"
    elif [[ -z $box ]]; then
        note "the start showed no box in ${took}s ($(alive "$late" && echo "it still waits" || echo "it ended"))"
    elif ! said=$(refused_with late); then
        note "the start showed a box that refuses nothing, at ${took}s: $(head -1 "$base/late.log")"
    else
        measured "the start: refused after ${took}s: $said"
        refused_after_wait late "$late"
    fi
    alive "$late" && kill -9 "$late"
    wait "$late" 2>/dev/null
    forget "$late"
    [[ -e $lock ]] && note "a start left a lock file: $(cat "$lock" 2>&1)"
    kill -CONT "$first"
    alive "$first" && [[ -n $(main_window_of "$first") ]] || { fail "the first did not go on once continued"; return 1; }
    third_from=$EPOCHREALTIME
    hands_over third || return 1
    measured "the third start: handed over in $(since "$third_from")s"
    quits_and_saved "$first" "$support/Memory.txt" || return 1
    verdict "refused after ${took}s while the first was stopped; once it went on, a start handed over; it saved"
}
slowed_after_other() {
    local from made runs_at ended
    first_beside_other "$1" || return 1
    slowed_quit_held || { [[ -n $skipped ]] && return 0; return 1; }
    # Only now: the quit has begun, and the first no longer retakes the name.
    end_other
    made=$(since "$from")
    runs_after_quit "$from" "$made" || return 1
    verdict "a start made ${made}s after Ctrl+Q, that program gone, ran at ${runs_at}s, the first having ended at ${ended}s; saved, nothing kept"
}
box_at_quit_after_other() {
    local from box='' first_box='' seen beside=0 took said n w runs_at='' ended_at='' during
    first_beside_other "$1" || return 1
    # Another program writes the memory file the first found absent: its quit keeps its own values
    # beside that file, and says so in a box that waits for an answer.
    as_user sh -c "printf '{}\n' >'$support/Memory.txt'"
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    from=$EPOCHREALTIME
    xdotool key ctrl+q
    for _ in $(seq 300); do
        first_box=$(box_of "$first") && break
        alive "$first" || break
        sleep 0.1
    done
    [[ -n $first_box ]] ||
        { fail "the first's quit showed no box in $(since "$from")s (the first $(alive "$first" && echo runs || echo ended))"; return 1; }
    measured "the first's quit: its box at $(since "$from")s"
    end_other
    watched_start during
    during=$started
    if ((beside)); then
        measured "the start made while the box waited: a second calculator ran, its window at ${took}s"
        note "a second calculator ran while the first's box waited, its window at ${took}s"
    elif [[ -n $box ]] && said=$(refused_with during); then
        measured "the start made while the box waited: refused after ${took}s: $said"
        grep -qF "Another calculator is still saving its files in '$support'." "$base/during.log" ||
            note "the start was refused for another reason: $said"
        refused_after_wait during "$during"
    elif [[ -n $box ]]; then
        note "the start made while the box waited showed a box that refuses nothing, at ${took}s: $(head -1 "$base/during.log")"
    elif alive "$during"; then
        measured "the start made while the box waited: still waiting after ${took}s"
    else
        ends "$during" 1
        note "the start made while the box waited ended with status $status, showing nothing"
    fi
    if ! alive "$during" || [[ -n $box ]] || ((beside)); then
        alive "$during" && kill -9 "$during"
        wait "$during" 2>/dev/null
        forget "$during"
        during=
    fi
    # The first's box answered (and any after it): a start still waiting runs once the first has ended.
    seen=" $first_box "
    xdotool windowfocus --sync "$first_box" 2>/dev/null || true
    xdotool key Return
    for _ in $(seq 300); do
        if alive "$first"; then
            n=$(other_main_windows "$first")
            if ((n)); then
                saving_as "$first" && { note "a second calculator's window came while the first still saved"; break; }
                echo "NOTE: $case: the waiting start's window came before the first's process was gone"
            fi
            if box=$(box_of "$first") && [[ $seen != *" $box "* ]]; then
                seen+="$box "
                xdotool windowfocus --sync "$box" 2>/dev/null || true
                xdotool key Return
            fi
        elif [[ -z $ended_at ]]; then
            ended_at=$(since "$from")
            [[ -n $during ]] || break
        fi
        if [[ -n $during ]]; then
            w=$(main_window_of "$during")
            [[ -n $w ]] && { runs_at=$(since "$from"); break; }
            alive "$during" || break
        fi
        sleep 0.1
    done
    ends "$first" 15 || { fail "the first's quit did not end once its box was answered"; return 1; }
    ((status == 0)) || { fail "the first's quit ended with status $status"; return 1; }
    ended_at=${ended_at:-$(since "$from")}
    measured "the first ended ${ended_at}s after Ctrl+Q, having shown $(wc -w <<<"$seen") box(es)"
    grep -qs '"Stk-X":42' "$support"/Memory.txt.kept-* ||
        note "the first's X = 42 was kept nowhere: $(ls "$support")"
    if [[ -n $during ]]; then
        [[ -n $runs_at ]] || shown "$during" || { fail "the waiting start showed no window once the first had ended"; return 1; }
        measured "the waiting start: its window at ${runs_at:-$(since "$from")}s after Ctrl+Q"
        quit_answering "$during" || { fail "Ctrl+Q did not quit the start that waited"; return 1; }
        ((status == 0)) || note "the start that waited ended with status $status"
        ((quit_boxes == 0)) || note "the start that waited showed $quit_boxes box(es) at its quit"
    fi
    verdict "with the first's box waiting, a start $([[ -n $during ]] && echo "waited, and ran at ${runs_at:-?}s" || echo "was refused after ${took}s"); the first ended at ${ended_at}s, its values kept beside"
}
at_once_after_other() {
    local from
    first_beside_other "$1" || return 1
    end_other
    from=$EPOCHREALTIME
    start at_once
    if handed_over at_once "$from"; then measured "the start made at once: handed over in ${took}s"
    else measured "the start made at once: did not hand over (${took}s)"; fi
    quits_and_saved "$first" "$support/Memory.txt" || return 1
    verdict "a start made as that program ended handed over in ${took}s"
}
if wanted 18; then
    for how in full accepting; do
        begin "another account's program at the name ($how), the first's lock removed, that program ended while the first is stopped"
        stopped_after_other "$how"
        case="another account's program at the name ($how), the first's lock removed, that program ended during a slowed quit"
        if command -v strace >/dev/null; then
            begin "$case"
            slowed_after_other "$how"
            untrace
        else
            echo "SKIP: $case: no strace here"
        fi
        begin "another account's program at the name ($how), the first's lock removed, that program ended while a box waits at the quit"
        box_at_quit_after_other "$how"
        for try in 1 2 3; do
            begin "another account's program at the name ($how), the first's lock removed, a start as that program ends ($try of 3)"
            at_once_after_other "$how"
        done
    done
fi

# 19. A system that refuses the kernel's table of sockets, as some sandboxes do: a shim preloaded
# into the account's calculators fails that socket, so only what a call proves tells whose program
# is at the name. Another account's program there (its queue full, or taking every call) neither
# refuses the first start nor holds it up: its window comes at once, with no box, and its quit
# saves. A start made during a quit whose first two fsyncs are held 14 s each, past the 10 s a start waits,
# is refused as the files still being saved, never told to end a process; the quit ends and saves.
# make_notable: the shim, built in $base: socket() for the kernel's socket diagnostics fails with
# EACCES, as a sandbox fails it; any other socket is made as ever. The first refusal is written on
# the program's terminal (a start asks many times). False, with the compiler's words, when it does
# not build.
make_notable() {
    cat >"$base/notable.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

int socket(int domain, int type, int protocol) {
    static int (*next)(int, int, int);
    static int told;
    if (domain == AF_NETLINK && protocol == NETLINK_SOCK_DIAG) {
        static const char said[] = "notable: socket diagnostics refused\n";
        if (!told++ && write(2, said, sizeof said - 1) < 0) {
        }
        errno = EACCES;
        return -1;
    }
    if (!next) next = (int (*)(int, int, int))dlsym(RTLD_NEXT, "socket");
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(domain, type, protocol);
}
EOF
    cc -shared -fPIC -o "$base/notable.so" "$base/notable.c" -ldl 2>&1 || return 1
    # The account's loader reads it: a preload it cannot read is skipped, and proves nothing.
    chmod 644 "$base/notable.so"
}
notable=LD_PRELOAD=$base/notable.so
# notable_works: as the account, with the shim, the table's socket is refused and a unix one made.
notable_works() {
    local said
    said=$(as_user "$notable" /usr/bin/python3 -c '
import socket
try:
    socket.socket(socket.AF_NETLINK, socket.SOCK_DGRAM, 4).close()
    print("table opened")
except PermissionError:
    print("table refused")
socket.socket(socket.AF_UNIX, socket.SOCK_STREAM).close()
print("unix made")' 2>&1)
    [[ $said == *"table refused"*"unix made"* ]] || { fail "the shim does not refuse the table as the account: $said"; return 1; }
}
# refused_table <name>: the shim refused the table to the start <name>: yes or no.
refused_table() { grep -q '^notable: socket diagnostics refused' "$base/$1.log" && echo yes || echo no; }
# listens_of <pid>: the names the process listens at for streams.
listens_of() {
    ss -xlHp 2>/dev/null | awk -v p="pid=$1," '$1 == "u_str" && index($0, p) { printf "%s%s", sep, $5; sep = " " }'
}
# The start's own words on its terminal, not the shim's.
first_words() { grep -v '^notable:' "$base/$1.log" | head -1; }
tableless_beside_other() {
    local name from window_at='' window_took took said box='' at
    name=$(answer_name)
    other_listens "$name" "$1" || return 1
    from=$EPOCHREALTIME
    start first "$notable"
    first=$started
    hear first "Tarvo-Q9X not started:"
    # A refusal, where one comes, comes after the start's wait: looked for well past it. A box may
    # come after the window: looked for a while longer once that window is there.
    for _ in $(seq 400); do
        box=$(box_of "$first") && break
        alive "$first" || break
        [[ -z $window_at && -n $(main_window_of "$first") ]] && window_at=$EPOCHREALTIME
        [[ -n $window_at ]] && over "$(since "$window_at")" 3 && break
        sleep 0.1
    done
    took=$(heard first "$from")
    took=${took:-$(since "$from")}
    if [[ -n $box ]]; then
        xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key Return
        if said=$(refused_with first); then
            ends "$first" 10 && measured "the refused start's status: $status"
            measured "the first start: refused after ${took}s, the table refused it: $(refused_table first): $said"
            grep -q "end that process" "$base/first.log" && note "the first start asked to end a process"
            fail "the first start was refused after ${took}s: $said"
            return 1
        fi
        note "the first start showed a box after ${took}s: $(first_words first)"
    fi
    alive "$first" || { ends "$first" 1; fail "the first start ended with status $status, showing nothing: $(first_words first)"; return 1; }
    shown "$first" || { fail "the first showed no window"; return 1; }
    window_took=$(awk -v a="$from" -v b="${window_at:-$EPOCHREALTIME}" 'BEGIN { printf "%.1f", b - a }')
    at=$(listens_of "$first")
    measured "the first start: its window at ${window_took}s; the table refused it: $(refused_table first); it listens at ${at:-no name}"
    over "$window_took" "$quick" && note "the first's window came after ${window_took}s, past $quick s"
    [[ $(refused_table first) == yes ]] || echo "NOTE: $case: the first never asked for the table"
    [[ " $at " == *" $name-"* ]] || echo "NOTE: $case: the first listens at no name beside '$name'"
    xdotool windowfocus --sync "$(main_window_of "$first")" 2>/dev/null
    xdotool type --delay 60 42
    quits_and_saved "$first" "$support/Memory.txt" || return 1
    verdict "the first's window at ${window_took}s, with no box, the table refused; it saved"
}
tableless_slow_quit() {
    local from made asked box='' waited took said during ended still=''
    first_start first "$notable" || return 1
    slowed_quit_held 14 2 || { [[ -n $skipped ]] && return 0; return 1; }
    made=$(since "$from")
    measured "the quit's fsync held ${made}s after Ctrl+Q; the lock file then: $(tr '\n' ' ' <"$lock" 2>&1)"
    asked=$EPOCHREALTIME
    start during "$notable"
    during=$started
    hear during "Tarvo-Q9X not started:"
    for _ in $(seq 400); do
        box=$(box_of "$during") && break
        [[ -n $(main_window_of "$during") ]] && break
        alive "$during" || break
        sleep 0.1
    done
    # Refused during the quit, or only once it had ended.
    alive "$first" && still=1
    waited=$(heard during "$asked")
    waited=${waited:-$(since "$asked")}
    took=$(heard during "$from")
    took=${took:-$(since "$from")}
    if [[ -z $box ]]; then
        if [[ -n $(main_window_of "$during") ]]; then
            fail "the start made during the quit ran, ${waited}s after it began, while the first $([[ -n $still ]] && echo still saved || echo had ended)"
        else
            fail "the start made during the quit showed no box in ${waited}s ($(alive "$during" && echo "it still waits" || echo "it ended"))"
        fi
        return 1
    fi
    said=$(refused_with during) || said=
    measured "the start made then: its box after ${waited}s (${took}s after Ctrl+Q, the first $([[ -n $still ]] && echo "still saving" || echo "ended")); the table refused it: $(refused_table during); ${said:-$(first_words during)}"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    if ends "$during" 10; then
        measured "the start's status: $status"
        ((status != 0)) || note "the refused start ended with status 0"
    else
        note "the start's box closed, but the start did not end"
    fi
    [[ -n $still ]] || note "the start's box came ${took}s after Ctrl+Q, once the first had ended"
    if [[ -z $said ]]; then
        note "the start made during the quit showed a box that refuses nothing: $(first_words during)"
    elif [[ $said != *"still saving"* ]]; then
        note "the start was refused for another reason: $said"
    fi
    grep -q "end that process" "$base/during.log" && note "the start asked to end a process"
    # The wait can only be stretched: a refusal before it did not wait on the quit.
    over "$waited" 9.5 || note "the start was refused after ${waited}s, before its wait was over"
    [[ $(refused_table during) == yes ]] || echo "NOTE: $case: the start made during the quit never asked for the table"
    quit_ended_and_saved || return 1
    verdict "a start made ${made}s after Ctrl+Q was refused as still saving after ${waited}s; the first ended at ${ended}s and saved"
}
if wanted 19; then
    case="the kernel's socket table refused"
    if ! command -v cc >/dev/null; then
        echo "SKIP: $case: no cc here, to build the shim that refuses it"
    elif ! why=$(make_notable); then
        fail "the shim did not build: $why"
    elif notable_works; then
        for how in full accepting; do
            begin "the socket table refused, another account's program at the name ($how) before the first start"
            tableless_beside_other "$how"
        done
        case="the socket table refused, a start during a quit slowed past its wait"
        if command -v strace >/dev/null; then
            begin "$case"
            tableless_slow_quit
            untrace
        else
            echo "SKIP: $case: no strace here"
        fi
    fi
fi

((failures == 0)) || { echo "FAILED: $failures cases"; exit 1; }
echo "OK: every lock case kept to one calculator per folder"
