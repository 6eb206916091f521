# Sourced by the scripts that drive the built program under a real X server: starts it on
# fresh folders, finds its main window, and after a quit reads the saved stack.
# Needs: app (path to tarvo-q9x). Gives: pid, home, support, win, fail, fresh_folders, start_app,
# keys_settled, type_sum, main_windows, await_quit, expect_xy.
home=$(mktemp -d)
# A program still running at the end takes its quit road (a SIGTERM saves, as a logout does):
# wait for it to finish writing before its folders go. The script's status stays its own.
# end_session [status]: the status to end with, the last command's by default.
end_session() {
    local status=${1:-$?}
    if [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null; then
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
    exit "$status"
}
trap end_session EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache QT_QPA_PLATFORM=xcb
support=$XDG_DATA_HOME/TarvoSoftware/Tarvo-Q9X

fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$home/app.log"; exit 1; }

# The next start finds no support folder, as a first run does.
fresh_folders() { rm -rf "$home/data" "$home/config" "$home/cache"; }

# start_app [--no-focus]: --no-focus leaves the keyboard focus to the program itself.
start_app() {
    "$app" >"$home/app.log" 2>&1 &
    pid=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' | head -1) ||
        fail "the main window never showed"
    # No window manager here: focus the window directly (windowactivate needs one).
    [[ ${1:-} == --no-focus ]] || xdotool windowfocus --sync "$win"
    sleep 0.3
}

# 5 ENTER 7 +: X = 12, Y = 0, every key settled.
type_sum() {
    xdotool type --delay 60 5
    xdotool key --delay 60 Return
    xdotool type --delay 60 7+
    keys_settled
}

# How many calculator main windows are shown.
main_windows() { xdotool search --onlyvisible --name '^Tarvo-Q9X Scientific Calculator$' 2>/dev/null | wc -l; }

# Every key typed so far has reached the calculator: g ON opens the settings window behind them,
# Escape closes it. Needed before anything that does not come through the X event queue.
settings_shown() { xdotool search --onlyvisible --name '^Calculator Settings$' >/dev/null 2>&1; }
keys_settled() {
    xdotool type --delay 60 gq
    for _ in $(seq 100); do settings_shown && break; sleep 0.1; done
    settings_shown || fail "g ON did not open the settings window"
    xdotool key Escape
    for _ in $(seq 100); do settings_shown || break; sleep 0.1; done
    settings_shown && fail "Escape did not close the settings window"
    return 0
}

# Ctrl+Q was pressed: the program must end cleanly within ten seconds.
await_quit() {
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "$1"
    wait "$pid" || fail "the program ended with status $?"
}

# expect_xy X Y: the stack "Memory.txt" holds after the quit.
expect_xy() {
    local memory=$support/Memory.txt
    [[ -f $memory ]] || fail "no Memory.txt written"
    value() { grep -oE "\"$1\"[[:space:]]*:[[:space:]]*[-0-9.eE+]+" "$memory" | grep -oE '[-0-9.eE+]+$'; }
    local x y
    x=$(value Stk-X) y=$(value Stk-Y)
    awk -v x="$x" -v y="$y" -v ex="$1" -v ey="$2" 'BEGIN { exit !(x == ex && y == ey) }' ||
        { cat "$memory"; fail "expected X $1 and Y $2, found X '$x' and Y '$y'"; }
    echo "OK: X $x, Y $y"
}
