#!/usr/bin/env bash
# The built program under a real X server and a real accessibility bus: a screen reader's
# view of it lists the 39 keys as push buttons with distinct names, presses keys through
# their actions and reads the display. Skips (77) only when the bus cannot be started.
# Usage (inside xvfb-run): screen_reader_keys.sh <path to tarvo-q9x>
set -euo pipefail
app=$1
here=$(dirname "$0")
launcher=/usr/libexec/at-spi-bus-launcher
skip() { echo "SKIP: $*"; exit 77; }

if [[ ${TARVO_IN_BUS_SESSION:-} != 1 ]]; then
    command -v dbus-run-session >/dev/null || skip "no dbus-run-session"
    [[ -x $launcher ]] || skip "no at-spi-bus-launcher"
    TARVO_IN_BUS_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

"$launcher" --launch-immediately >/dev/null 2>&1 &
bus_pid=$!
bus_up=
for _ in $(seq 300); do
    if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1; then
        bus_up=1
        break
    fi
    sleep 0.1
done
[[ -n $bus_up ]] || skip "the accessibility bus did not start"

# Qt joins the bus whether or not a desktop announces a screen reader.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
/usr/bin/python3 -c 'import pyatspi' || { echo "FAIL: no pyatspi (tools/install-deps.sh installs it)"; exit 1; }
source "$here/app_session.sh"
trap 'status=$?; kill "$bus_pid" 2>/dev/null || true; end_session "$status"' EXIT
start_app
/usr/bin/python3 "$here/atspi_keys.py" "$pid" || fail "the screen reader's view is not as expected"
