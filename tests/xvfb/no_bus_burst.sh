#!/usr/bin/env bash
# The built program under a real X server with no session bus (a login over ssh, a cron job):
# twenty starts at once on a loaded machine, five to each of four support folders. Each shows
# its window or hands over to the one that did and ends; SIGTERM then ends every one still
# running within 5 s, with its files written. Whatever libdbus starts to find a bus
# (dbus-launch, its dbus-daemon) goes at the end.
# Usage (inside xvfb-run): no_bus_burst.sh <path to tarvo-q9x>    (FOLDERS=n: over n folders, 4 unless set)
set -uo pipefail
app=$1
home=$(mktemp -d)
unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID DBUS_SESSION_BUS_WINDOWID
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Every process of this run, the forked children of libdbus too, carries it to the end.
export TARVO_NO_BUS_BURST=$$-$RANDOM
folders=${FOLDERS:-4} starts=20 busy=()
pids=()

marked() {
    grep -lsz "^TARVO_NO_BUS_BURST=$TARVO_NO_BUS_BURST$" /proc/[0-9]*/environ | cut -d/ -f3 | grep -vx "$$"
}
finish() {
    local status=$?
    kill "${busy[@]}" 2>/dev/null
    local left
    left=$(marked | tr '\n' ' ')
    [[ -n $left ]] && kill -9 $left 2>/dev/null
    rm -rf "$home"
    exit "$status"
}
trap finish EXIT
fail() {
    echo "FAIL: $*"
    for log in "$home"/*.log; do [[ -s $log ]] && { echo "--- ${log##*/}:"; head -20 "$log"; }; done
    echo "--- processes:"
    ps -o pid,ppid,stat,wchan:20,args -p "$(marked | paste -sd,)" 2>/dev/null
    exit 1
}
folder() { echo "$home/folder$(($1 % folders))"; }

# A few cores kept busy beside the starts, as other programs starting at login do.
for _ in 1 2 3 4; do
    (while :; do :; done) &
    busy+=($!)
done

for ((i = 0; i < starts; i++)); do
    XDG_DATA_HOME=$(folder "$i")/data XDG_CONFIG_HOME=$(folder "$i")/config XDG_CACHE_HOME=$(folder "$i")/cache \
        "$app" >"$home/start$i.log" 2>&1 &
    pids+=($!)
done

# Settled: every start either ended (it handed over) or shows its window.
windows() { xdotool search --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' 2>/dev/null | sort -u; }
running() { for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && echo "$p"; done; }
settled() { [[ $(running | wc -l) -le $(windows | wc -l) && $(windows | wc -l) -ge 1 ]]; }
for _ in $(seq 600); do settled && break; sleep 0.1; done
settled || fail "after 60 s, $(running | wc -l) starts still run and $(windows | wc -l) windows show"
shown=$(running)
[[ $(wc -w <<<"$shown") == "$folders" ]] ||
    fail "$(wc -w <<<"$shown") calculators run on $folders support folders: $(running | tr '\n' ' ')"
for p in "${pids[@]}"; do
    grep -qx "$p" <<<"$shown" && continue
    wait "$p" || fail "start $p handed over but ended with status $?"
done
for p in $shown; do
    [[ -n $(xdotool search --onlyvisible --pid "$p" 2>/dev/null) ]] || fail "calculator $p shows no window"
done

kill -TERM $shown
for _ in $(seq 50); do [[ -z $(running) ]] && break; sleep 0.1; done
[[ -z $(running) ]] || fail "SIGTERM did not end $(running | tr '\n' ' ') within 5 s"
for p in $shown; do wait "$p" || fail "calculator $p ended with status $? on SIGTERM"; done
for ((f = 0; f < folders; f++)); do
    support=$(folder "$f")/data/TarvoSoftware/Tarvo-Q9X
    for file in Settings Memory; do
        [[ -s $support/$file.txt ]] || fail "folder $f: no $file.txt written"
    done
done
echo "OK: $starts starts with no session bus, $folders windows, each ended on SIGTERM with its files"
