#!/usr/bin/env bash
# The installed copy under a real X server: started from a DESTDIR install, it finds its
# pictures (its window shows what the build tree's program shows, read from the made pictures:
# nothing is made into the cache), its icon (the window carries it) and its media library
# (loaded from lib/<multiarch>/tarvo-q9x on the first key click).
# Usage (inside xvfb-run): installed_copy.sh <build dir> <path to window_grab>
set -euo pipefail
build=$1
grab=$2
app=$build/tarvo-q9x
source "$(dirname "$0")/../xvfb/app_session.sh"
dest=$home/install
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
installed=$dest/usr/bin/tarvo-q9x

# Grabs the main window into $1 until two grabs in a row agree (the first frames may still come).
settled_grab() {
    for _ in $(seq 60); do
        "$grab" "$win" "$1" && "$grab" "$win" "$home/again.png" && cmp -s "$1" "$home/again.png" && return 0
        sleep 0.5
    done
    fail "the window never settled"
}

quit_app() {
    xdotool key ctrl+q
    await_quit "Ctrl+Q did not quit"
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
}

start_app
settled_grab "$home/built.png"
quit_app

app=$installed
start_app
matched=
for _ in $(seq 60); do
    "$grab" "$win" "$home/installed.png" && cmp -s "$home/built.png" "$home/installed.png" && { matched=1; break; }
    sleep 0.5
done
[[ -n $matched ]] || fail "the installed copy's window differs from the build tree's (see $home)"
made=$XDG_CACHE_HOME/TarvoSoftware/Tarvo-Q9X/drawn
[[ -z $(ls -A "$made" 2>/dev/null) ]] || fail "the first start made pictures: $(ls "$made" | head -3)"
# X takes window icons up to 128 px; the 256 px one is for the menu. The icon is set just
# after the first frame, so it may come a moment after the face.
icons() { xprop -id "$win" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)'; }
for _ in $(seq 50); do icons | grep -q 'Icon (128 x 128)' && break; sleep 0.1; done
icons | grep -q 'Icon (16 x 16)' || fail "the window has no 16 x 16 icon"
icons | grep -q 'Icon (128 x 128)' || fail "the window has no 128 x 128 icon"

# A key's click opens the media library.
library=$dest/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/tarvo-q9x/libtarvo_media.so
xdotool type 7
for _ in $(seq 100); do grep -q "$library" "/proc/$pid/maps" && break; sleep 0.1; done
grep -q "$library" "/proc/$pid/maps" || fail "the media library was not loaded from $library"
quit_app
echo "OK: the installed copy draws its face as the built one, with its icon and media library"
