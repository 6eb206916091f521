#!/usr/bin/env bash
# The built program run as an ordinary account when its display goes away under it: the X server
# is killed, or the Wayland compositor ends. The process ends with status 1 within 5 seconds,
# having saved as a quit does and let the folder go after its last write:
# - X11 (the server SIGKILLed): X typed, a tape row printed and FIX 5 set are in Memory.txt,
#   PaperData.txt and Settings.txt; no temporary file is left beside them; the lock's path is gone
#   and no one answers at its name; a start on a new X server shows its window, no box;
# - X11 with the save slowed (the server SIGTERMed; the first fsync waits 3 s, made so by strace):
#   a start on a new X server meanwhile shows no window while the first lives, then runs on what
#   it saved;
# - Wayland (weston's headless backend, SIGTERMed): a first run given X in Memory.txt writes
#   Settings.txt and a whole Memory.txt with X, and a start on a new compositor shows its window.
# The servers are the script's own: a display it may run under is never touched.
# Each case is run to its end; the script fails when any failed.
# Usage (as root): display_lost.sh <path to tarvo-q9x>
set -uo pipefail
app=$1
for tool in setpriv Xvfb xdotool xauth; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool here"; exit 77; }
done
if [[ $(id -u) != 0 ]]; then
    echo "SKIP: needs root, to run the program as another account"
    exit 77
fi
# nobody: an account with no home and no login, as ordinary as it gets.
uid=65534 gid=65534
base=$(mktemp -d)
pids=()    # every process started here
# Every process the account runs here carries it, dbus-launch's too, and ends with the script.
mark=TARVO_DISPLAY_LOST=$$-$RANDOM
xfiles=()  # "<pid> <display>" of each X server, for the file a killed one leaves in /tmp
failures=0
# The process has not ended: an ended child that bash has not yet reaped counts as ended.
alive() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ -n $state && ${state%% *} != Z ]]
}
# stop <pid>: a process of the script's still running, and any children it has, by their ids.
# Ended ones are forgotten as soon as that is seen: their numbers may be given again.
stop() {
    local child
    alive "$1" || return 0
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill -9 "$child" 2>/dev/null; done
    kill -CONT "$1" 2>/dev/null && kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
forget() {
    local p kept=()
    for p in "${pids[@]}"; do [[ $p == "$1" ]] || kept+=("$p"); done
    pids=("${kept[@]}")
}
# An X server that was killed leaves its socket file (-displayfd takes no lock file): removed
# while no server listens at that number.
x_leftovers() {
    local entry server number
    for entry in "${xfiles[@]}"; do
        read -r server number <<<"$entry"
        alive "$server" && continue
        awk -v at="@/tmp/.X11-unix/X$number" '$NF == at { found = 1 } END { exit !found }' /proc/net/unix ||
            rm -f "/tmp/.X11-unix/X$number"
    done
}
finish() {
    local status=$? p
    for p in "${pids[@]}"; do stop "$p"; done
    grep -lsz "^$mark$" /proc/[0-9]*/environ | cut -d/ -f3 | while read -r p; do kill -9 "$p" 2>/dev/null; done
    x_leftovers
    rm -rf "$base"
    exit "$status"
}
trap finish EXIT
chmod 755 "$base"

# fail <words>: the case fails, with what the folder and the logs hold; the script goes on.
fail() {
    local f log
    echo "FAIL: $case: $*"
    failures=$((failures + 1))
    echo "--- the support folder:"
    find "$support" -mindepth 1 -printf '%M %s %f\n' 2>&1
    for f in Settings.txt Memory.txt PaperData.txt; do
        [[ -f $support/$f ]] && { echo "--- $f:"; head -c 400 "$support/$f"; echo; }
    done
    # Without the compositor's protocol lines.
    for log in "$base"/*.log; do
        [[ -s $log ]] && { echo "--- ${log##*/}:"; grep -vE '^\[[0-9]+\.[0-9]+\] ' "$log" | tail -n 20; }
    done
    return 1
}
ok() { echo "OK: $case: $*"; }
# Seconds since <start> ($EPOCHREALTIME), to a tenth.
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
within() { awk -v t="$1" -v bound="$2" 'BEGIN { exit !(t <= bound) }'; }

# The program where the account can reach it.
source "$(dirname "$0")/account_copy.sh"
copy_program "$app" "$base/prog"

uhome=$base/home
runtime=$uhome/runtime
mkdir -m 700 "$uhome" "$runtime"
# One cookie for every display of the script's (a wildcard entry): servers are started on
# whatever number is free.
xauth=$uhome/.Xauthority
: >"$xauth"
echo "ffff 0000 0000 0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" |
    xauth -q -f "$xauth" nmerge -
chown -R "$uid:$gid" "$uhome"
support=$uhome/data/TarvoSoftware/Tarvo-Q9X
lock=$support/Tarvo-Q9X.lock
# A command as the account, in an environment of its own. Each step execs the next: started in
# the background, its pid is the program's.
as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups
    env -i "$mark" PATH="$PATH" HOME="$uhome" XDG_DATA_HOME="$uhome/data" XDG_CONFIG_HOME="$uhome/config"
    XDG_CACHE_HOME="$uhome/cache" XDG_RUNTIME_DIR="$runtime")
as_user() { "${as_user[@]}" "$@"; }
# begin <case>: a case of its own, on fresh folders, with nothing left from the last.
begin() {
    local p
    case=$1
    for p in "${pids[@]}"; do stop "$p"; done
    pids=()
    x_leftovers
    rm -f "$base"/*.log
    rm -rf "$uhome/data" "$uhome/config" "$uhome/cache"
    as_user mkdir -p "$support"
    echo "== $case"
}
# start <name> [env words]: the program as the account, in the background; its pid in $started.
start() {
    local name=$1
    shift
    "${as_user[@]}" "$@" "$prog/tarvo-q9x" >"$base/$name.log" 2>&1 &
    started=$!
    pids+=("$started")
}
# end_server <pid> <signal>: one of the script's servers ended. They are disowned when started
# (bash would tell of each one killed); their statuses are not needed.
end_server() {
    kill -s "$2" "$1"
    for _ in $(seq 100); do alive "$1" || break; sleep 0.05; done
    alive "$1" || forget "$1"
}
# ends <pid> <seconds>: the process has ended within that time; its status in $status.
ends() {
    for _ in $(seq $(($2 * 20))); do alive "$1" || break; sleep 0.05; done
    alive "$1" && return 1
    status=0
    wait "$1" || status=$?
    forget "$1"
}

# The state the first left: X, and no file a save cut short.
x_of() { grep -oE '"Stk-X":[-0-9.eE+]+' "$1" 2>/dev/null | cut -d: -f2; }
holds_x() { awk -v x="$(x_of "$1")" 'BEGIN { exit !(x != "" && x + 0 == 8675309) }'; }
temporaries() { find "$support" -maxdepth 1 -regextype posix-extended -regex '.*\.[A-Za-z0-9]{6}' -printf '%f '; }
# The abstract name the calculator on the account's folder answers at, as /proc/net/unix shows
# it; its "/quitting" name begins the same.
answer_name() { echo "@tarvo-q9x-$(printf '%s' "$(realpath "$support")" | sha256sum | cut -c1-24)"; }
answered() { grep -qF " $(answer_name)" /proc/net/unix; }
# let_go: the lock's path and the names went with the first.
let_go() {
    [[ ! -e $lock ]] || { fail "the lock's path stayed: $(tr '\n' ' ' <"$lock")"; return 1; }
    ! answered || { fail "someone still answers at $(answer_name)"; return 1; }
}

# ---- X11
# start_x: an X server of the script's own, on a free display; its number in $display, its pid
# in $xserver.
start_x() {
    local numberfile=$base/display
    : >"$numberfile"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -auth "$xauth" 3>"$numberfile" \
        >>"$base/xvfb.out" 2>&1 &
    xserver=$!
    disown
    pids+=("$xserver")
    # The number is written once the server takes connections.
    for _ in $(seq 200); do [[ -s $numberfile ]] && break; alive "$xserver" || break; sleep 0.05; done
    display=$(head -1 "$numberfile")
    [[ $display =~ ^[0-9]+$ ]] || { fail "Xvfb did not start: $(tail -3 "$base/xvfb.out")"; return 1; }
    xfiles+=("$xserver $display")
}
# xdo <display> <xdotool words>
xdo() { DISPLAY=":$1" XAUTHORITY="$xauth" xdotool "${@:2}"; }
on_x() { start "$1" DISPLAY=":$2" XAUTHORITY="$xauth" QT_QPA_PLATFORM=xcb; }
# xdotool takes --pid with --name for either, not both: the name is compared here.
main_window_of() {
    local id
    for id in $(xdo "$1" search --onlyvisible --pid "$2" 2>/dev/null); do
        [[ $(xdo "$1" getwindowname "$id" 2>/dev/null) == "Tarvo-Q9X Scientific Calculator" ]] && echo "$id"
    done
    return 0
}
# A shown window of the process other than its main window: a box.
box_of() {
    local id
    for id in $(xdo "$1" search --onlyvisible --pid "$2" 2>/dev/null); do
        [[ $(xdo "$1" getwindowname "$id" 2>/dev/null) == "Tarvo-Q9X Scientific Calculator" ]] || {
            xdo "$1" getwindowname "$id"
            return 0
        }
    done
    return 1
}
shown() {
    for _ in $(seq 200); do [[ -n $(main_window_of "$1" "$2") ]] && return 0; sleep 0.1; done
    return 1
}
width_of() { xdo "$1" getwindowgeometry --shell "$2" | sed -n 's/^WIDTH=//p'; }
height_of() { xdo "$1" getwindowgeometry --shell "$2" | sed -n 's/^HEIGHT=//p'; }
settings_shown() { xdo "$1" search --onlyvisible --name '^Calculator Settings$' >/dev/null 2>&1; }
# keys_settled <display>: every key typed so far has reached the calculator: g ON opens the
# settings window behind them, Escape closes it.
keys_settled() {
    xdo "$1" type --delay 60 gq
    for _ in $(seq 100); do settings_shown "$1" && break; sleep 0.1; done
    settings_shown "$1" || { fail "g ON did not open the settings window"; return 1; }
    xdo "$1" key Escape
    for _ in $(seq 100); do settings_shown "$1" || break; sleep 0.1; done
    ! settings_shown "$1" || { fail "Escape did not close the settings window"; return 1; }
}
# first_at_work <display> <pid>: the tape shown (Ctrl+T) and Trace lit (its button, at the tape's
# foot), then 8675309 ENTER and FIX 5 (f 7 5), each printing its row.
first_at_work() {
    local win width
    win=$(main_window_of "$1" "$2")
    xdo "$1" windowfocus --sync "$win"
    width=$(width_of "$1" "$win")
    xdo "$1" key ctrl+t
    for _ in $(seq 100); do (($(width_of "$1" "$win") > width)) && break; sleep 0.1; done
    (($(width_of "$1" "$win") > width)) || { fail "Ctrl+T did not show the tape"; return 1; }
    # The tape is the window's right 250 pixels; Trace sits 70 pixels in, 40 above its foot.
    xdo "$1" mousemove --window "$win" $(($(width_of "$1" "$win") - 250 + 95)) $(($(height_of "$1" "$win") - 25)) click 1
    xdo "$1" type --delay 60 8675309
    xdo "$1" key Return
    xdo "$1" type --delay 60 f75
    keys_settled "$1"
}
# saved_as_at_quit: what the first did ends up in the three files.
saved_as_at_quit() {
    holds_x "$support/Memory.txt" || { fail "Memory.txt does not hold X = 8675309 (X: '$(x_of "$support/Memory.txt")')"; return 1; }
    if ! grep -q '^\[ FIX \] \[ 5 \]' "$support/PaperData.txt" 2>/dev/null ||
        ! grep -q '8,675,309' "$support/PaperData.txt"; then
        fail "PaperData.txt lacks the printed rows"
        return 1
    fi
    local setting
    for setting in '"DECS":5' '"TRACE":true' '"WTape":true'; do
        grep -qF "$setting" "$support/Settings.txt" 2>/dev/null || { fail "Settings.txt lacks $setting"; return 1; }
    done
}
# quits <display> <pid>: Ctrl+Q ends it with status 0, X = 8675309 saved.
quits() {
    xdo "$1" windowfocus --sync "$(main_window_of "$1" "$2")" 2>/dev/null
    xdo "$1" key ctrl+q
    ends "$2" 15 || { fail "Ctrl+Q did not quit the second"; return 1; }
    ((status == 0)) || { fail "the second ended with status $status"; return 1; }
    holds_x "$support/Memory.txt" || { fail "the second's quit saved X '$(x_of "$support/Memory.txt")', not 8675309"; return 1; }
}
# The first is blocked in the fsync that strace slows (x86-64's and arm64's numbers).
case $(uname -m) in x86_64) fsync_call=74 ;; aarch64) fsync_call=82 ;; *) fsync_call= ;; esac
in_fsync() { [[ -n $fsync_call ]] && cat "/proc/$1/task/"*/syscall 2>/dev/null | grep -q "^$fsync_call "; }
traced() { [[ $(awk '$1 == "TracerPid:" { print $2 }' "/proc/$1/status" 2>/dev/null) =~ ^[1-9] ]]; }

# display_gone <what>: the first ends with status 1 within 5 s of $killed, when its <what>,
# and leaves no temporary; the seconds in $ended.
display_gone() {
    ends "$first" 10 || { fail "the first still ran 10 s after its $1"; return 1; }
    ended=$(since "$killed")
    echo "the first ended with status $status, ${ended}s after its $1"
    ((status == 1)) || { fail "the first ended with status $status"; return 1; }
    within "$ended" 5 || { fail "the first ended ${ended}s after its $1"; return 1; }
    [[ -z $(temporaries) ]] || { fail "temporary files left: $(temporaries)"; return 1; }
}

# 1. The X server killed outright.
# first_on_x: a calculator at work on a server of its own ($first on $d1, server $x1), and the
# next start's server up before the first's goes ($d2).
first_on_x() {
    start_x || return 1
    d1=$display x1=$xserver
    on_x first "$d1"
    first=$started
    shown "$d1" "$first" || { fail "the first showed no window"; return 1; }
    first_at_work "$d1" "$first" || return 1
    start_x || return 1
    d2=$display
}

x_killed() {
    local d1 d2 x1 first second killed ended from at box
    first_on_x || return 1
    killed=$EPOCHREALTIME
    end_server "$x1" KILL
    # Before any start: a start removes what a cut save left.
    display_gone "X server was killed" || return 1
    saved_as_at_quit || return 1
    let_go || return 1
    on_x second "$d2"
    second=$started
    from=$EPOCHREALTIME
    shown "$d2" "$second" || { fail "the start on a new display showed no window"; return 1; }
    at=$(since "$from")
    box=$(box_of "$d2" "$second") && { fail "the start on a new display showed a box: $box"; return 1; }
    quits "$d2" "$second" &&
        ok "status 1 ${ended}s after the kill, all saved; a new start showed its window after ${at}s"
}

# 2. The X server ended while the first's save is slowed: a start meanwhile waits for it.
x_ended_slowed() {
    local d1 d2 x1 first second tracer killed w box ended='' shown_at=''
    first_on_x || return 1
    strace -f -qq -o /dev/null -p "$first" -e trace=fsync -e inject=fsync:delay_enter=3000000:when=1 \
        2>"$base/strace.log" &
    tracer=$!
    disown
    pids+=("$tracer")
    for _ in $(seq 100); do traced "$first" && break; alive "$tracer" || break; sleep 0.1; done
    traced "$first" || { echo "SKIP: $case: strace cannot attach: $(cat "$base/strace.log")"; return 0; }
    killed=$EPOCHREALTIME
    end_server "$x1" TERM
    # The start comes once the first is saving (in its slowed fsync), or has ended; at once where
    # the call's number is not known here.
    for _ in $(seq 200); do
        [[ -z $fsync_call ]] || in_fsync "$first" || ! alive "$first" && break
        sleep 0.05
    done
    if ! alive "$first"; then
        ended=$(since "$killed")
        echo "NOTE: $case: the first ended before it was seen saving"
    fi
    on_x second "$d2"
    second=$started
    for _ in $(seq 600); do
        w=$(main_window_of "$d2" "$second")
        if alive "$first"; then
            [[ -z $w ]] || { fail "the second showed its window while the first still lived"; return 1; }
        elif [[ -z $ended ]]; then
            ended=$(since "$killed")
        fi
        box=$(box_of "$d2" "$second") && { fail "the second showed a box: $box"; return 1; }
        if [[ -n $w ]]; then
            shown_at=$(since "$killed")
            # The files as the second found them, for a failure to show.
            { find "$support" -mindepth 1 -printf '%M %s %f\n'; echo "X: $(x_of "$support/Memory.txt")"; } \
                >"$base/folder_the_second_found.log"
            break
        fi
        alive "$second" || { ends "$second" 1; fail "the second ended, status $status, showing no window"; return 1; }
        sleep 0.1
    done
    [[ -n $shown_at ]] || { fail "the second showed no window"; return 1; }
    ends "$first" 1 || { fail "the first's process did not end"; return 1; }
    echo "the first ended with status $status, ${ended}s after its X server ended; the second's window showed at ${shown_at}s"
    ((status == 1)) || { fail "the first ended with status $status"; return 1; }
    # The fsync's 3 s on top of the 5 s.
    within "$ended" 8 || { fail "the first ended ${ended}s after its X server"; return 1; }
    quits "$d2" "$second" || return 1
    # What the first saved went through the second's run: the tape read, the settings taken.
    saved_as_at_quit || return 1
    [[ -z $(temporaries) ]] || { fail "temporary files left: $(temporaries)"; return 1; }
    ok "the first ended ${ended}s after its X server (status 1); the second, started meanwhile, showed its window at ${shown_at}s and kept X"
}

# ---- Wayland
# start_weston <name>: a headless compositor as the account, its socket <name> in the account's
# runtime folder; its pid in $compositor. The server side of every message goes to <name>.log.
# The kiosk shell and no input method: a compositor that starts no clients of its own, which
# would outlive it.
printf '[core]\nidle-time=0\n[input-method]\npath=\n' >"$base/weston.ini"
chmod 644 "$base/weston.ini"
start_weston() {
    "${as_user[@]}" WAYLAND_DEBUG=server weston --backend=headless-backend.so --shell=kiosk-shell.so \
        --config="$base/weston.ini" --socket="$1" >"$base/$1.log" 2>&1 &
    compositor=$!
    disown
    pids+=("$compositor")
    for _ in $(seq 200); do [[ -S $runtime/$1 ]] && break; alive "$compositor" || break; sleep 0.05; done
    [[ -S $runtime/$1 ]] || { fail "weston did not start: $(tail -5 "$base/$1.log")"; return 1; }
}
on_wayland() { start "$1" WAYLAND_DISPLAY="$2" QT_QPA_PLATFORM=wayland; }
# wl_shown <compositor's log>: the calculator's main toplevel has had a frame.
wl_shown() {
    awk '
        match($0, /get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+/) {
            split(substr($0, RSTART, RLENGTH), p, /@/); s = p[2] + 0; surface[s] = p[3] + 0 }
        match($0, /xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+/) {
            split(substr($0, RSTART, RLENGTH), p, /@/); top[p[3] + 0] = surface[p[2] + 0] }
        match($0, /xdg_toplevel@[0-9]+\.set_title\("Tarvo-Q9X Scientific Calculator"\)/) {
            split(substr($0, RSTART, RLENGTH), p, /[@.]/); main = top[p[2] + 0] }
        main != "" && index($0, "wl_surface@" main ".attach(wl_buffer@") { attached = 1 }
        attached && index($0, "wl_surface@" main ".commit()") { found = 1; exit }
        END { exit !found }' "$1"
}
# A toplevel of another title: a box.
wl_box() { grep -oE 'xdg_toplevel@[0-9]+\.set_title\(.*\)' "$1" | grep -vF '"Tarvo-Q9X Scientific Calculator"'; }
wl_waits_shown() {
    for _ in $(seq 200); do wl_shown "$1" && return 0; alive "$2" || return 1; sleep 0.1; done
    return 1
}

# 3. The compositor ended under a first run: no Settings.txt yet, X given in Memory.txt.
wayland_ended() {
    local name=tarvo-wl-$$ first second killed ended at from box
    command -v weston >/dev/null || { echo "SKIP: $case: weston is not installed"; return 0; }
    as_user sh -c "printf '%s' '{\"TYPE\":\"MEMORY\",\"Stk-LX\":0.0,\"Stk-X\":8675309.0,\"Stk-Y\":0.0,\"Stk-Z\":0.0,\"Stk-T\":0.0}' >'$support/Memory.txt'"
    start_weston "$name-1" || return 1
    on_wayland first "$name-1"
    first=$started
    wl_waits_shown "$base/$name-1.log" "$first" || { fail "the first showed no window"; return 1; }
    box=$(wl_box "$base/$name-1.log") && { fail "the first showed a box: $box"; return 1; }
    [[ ! -e $support/Settings.txt ]] || { fail "Settings.txt was written at the start"; return 1; }
    killed=$EPOCHREALTIME
    end_server "$compositor" TERM
    display_gone "compositor ended" || return 1
    grep -q '"ANGL"' "$support/Settings.txt" 2>/dev/null || { fail "no Settings.txt written"; return 1; }
    # Written by the quit, whole: the random seed is a member the given file lacked.
    if ! holds_x "$support/Memory.txt" || ! grep -q '"RAN#"' "$support/Memory.txt"; then
        fail "Memory.txt was not written whole with X = 8675309"
        return 1
    fi
    let_go || return 1
    [[ -e $support/PaperData.txt ]] && echo "NOTE: $case: PaperData.txt written, $(stat -c %s "$support/PaperData.txt") bytes"
    start_weston "$name-2" || return 1
    on_wayland second "$name-2"
    second=$started
    from=$EPOCHREALTIME
    wl_waits_shown "$base/$name-2.log" "$second" || { fail "the start on a new compositor showed no window"; return 1; }
    at=$(since "$from")
    box=$(wl_box "$base/$name-2.log") && { fail "the start on a new compositor showed a box: $box"; return 1; }
    # No keys here: SIGTERM takes the quit road.
    kill -TERM "$second"
    ends "$second" 15 || { fail "SIGTERM did not end the second"; return 1; }
    ((status == 0)) || { fail "the second ended with status $status"; return 1; }
    holds_x "$support/Memory.txt" || { fail "the second's quit saved X '$(x_of "$support/Memory.txt")'"; return 1; }
    ok "status 1 ${ended}s after the compositor ended, Settings.txt and Memory.txt written; a new start showed its window after ${at}s"
}

begin "X11: the X server killed"
x_killed
if command -v strace >/dev/null; then
    begin "X11: the X server ended, the save slowed"
    x_ended_slowed
else
    echo "SKIP: X11 with the save slowed: no strace here"
fi
begin "Wayland: the compositor ended"
wayland_ended

((failures == 0)) || { echo "FAILED: $failures cases"; exit 1; }
echo "OK: every display loss saved and let the folder go"
