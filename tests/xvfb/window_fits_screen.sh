#!/usr/bin/env bash
# The built program's main window stays on the screen it starts on, as the X server reports it:
# a scale saved on a larger screen gives way to one that fits, a panel shown moves the window
# back inside, and at large desktop fonts (QT_FONT_DPI) showing the panels keeps the user's
# scale. The next start gives way to a scale that fits, never below Minimum Size. Run on a
# 1920 x 1080 screen, with and without a window manager.
# Usage (inside xvfb-run, optionally through with_openbox.sh): window_fits_screen.sh <tarvo-q9x>
set -euo pipefail
app=$1
source "$(dirname "$0")/app_session.sh"

# The area windows may take: the window manager's work area, else the whole screen.
read -r area_x area_y area_w area_h < <(
    xprop -root _NET_WORKAREA 2>/dev/null | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+' | head -1 | tr -d ,) ||
    true
if [[ -z ${area_w:-} ]]; then
    area_x=0 area_y=0
    read -r area_w area_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
fi

# The main window's frame on the server, "x y width height": the window grown by what the
# window manager draws around it (nothing without one).
frame() {
    local x y w h l=0 r=0 t=0 b=0 extents
    read -r x y w h < <(xwininfo -id "$win" |
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
             END {print x, y, w, h}')
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+' || true)
    [[ -n $extents ]] && read -r l r t b <<<"${extents//,/}"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
inside() {
    local x y w h
    read -r x y w h < <(frame)
    ((x >= area_x && y >= area_y && x + w <= area_x + area_w && y + h <= area_y + area_h))
}
# Along each side: inside the area where the frame fits, else starting where the area starts, so
# the title bar and the first keys stay reachable. To a pixel there: at a fractional desktop scale
# Qt rounds the frame's margins.
on_screen() {
    local x y w h
    read -r x y w h < <(frame)
    side_on_screen "$x" "$w" "$area_x" "$area_w" && side_on_screen "$y" "$h" "$area_y" "$area_h"
}
side_on_screen() {
    local start=$1 length=$2 area_start=$3 area_length=$4
    if ((length <= area_length)); then
        ((start >= area_start && start + length <= area_start + area_length))
    else
        ((start >= area_start - 1 && start <= area_start + 1))
    fi
}
# settles <test> <what>: the frame passes the test within ten seconds and stays so for a second.
settles() {
    local still=0
    for _ in $(seq 100); do
        if "$1"; then ((++still >= 10)) && return 0; else still=0; fi
        sleep 0.1
    done
    fail "$2: frame at $(frame) on the area $area_x $area_y ${area_w}x$area_h"
}
saved_scale() { grep -oE '"WScale"[[:space:]]*:[[:space:]]*[0-9.]+' "$support/Settings.txt" | grep -oE '[0-9.]+$'; }
quit_app() {
    xdotool key ctrl+q
    await_quit "Ctrl+Q did not quit"
}
settings() { mkdir -p "$support" && printf '%s' "$1" >"$support/Settings.txt"; }
# A key chord to the window, then a moment for the window to follow.
chord() {
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key "$1"
    sleep 0.5
}

# Saved by Maximum Size with both panels on a 3000 x 2000 screen: 2650 x 1719 here.
fresh_folders
settings '{"WScale":1.1458,"WTape":true,"WStkFin":true}'
start_app
settles inside "the window restored at scale 1.1458 is not inside the screen"
echo "restored at scale 1.1458: frame $(frame)"
quit_app
scale=$(saved_scale)
awk -v s="$scale" 'BEGIN { exit !(s > 0.25 && s < 0.6) }' || fail "saved scale $scale, not the one that fits"
echo "OK: the scale that fits ($scale) shown and saved"

# Moved towards the right edge, then the tape shown: the window comes back, at its scale.
fresh_folders
settings '{"WScale":0.4}'
start_app
xdotool windowmove --sync "$win" $((area_x + area_w - 1000)) $((area_y + 40)) || true
sleep 0.5
chord ctrl+t
settles inside "the window that showed its tape is not inside the screen"
echo "tape shown near the right edge: frame $(frame)"
chord ctrl+m
settles inside "the window that showed its memory view is not inside the screen"
echo "memory view shown: frame $(frame)"
quit_app
[[ $(saved_scale) == 0.4 ]] || fail "saved scale $(saved_scale) after showing the panels, not 0.4"
echo "OK: the panels moved the window back inside and kept scale 0.4"

# The window on the server is exactly the layout of a scale, as the window system can give it:
# is_layout <scale> <tape shown> <memory shown>. Sizes in the server's pixels, the layout's times
# the desktop scale (QT_FONT_DPI / 96), each rounded once; the menu bar's height is measured at
# the first start. The face is the scale's own: no band beside or below it.
window_size() { xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }
layout_of() {
    local w h
    read -r w h < <(window_size)
    awk -v s="$1" -v tape="$2" -v mem="$3" -v r="$ratio" -v menu="$menu" -v w="$w" -v h="$h" 'BEGIN {
        fw = int(2400 * s); if (fw < 600) fw = 600
        fh = int(1400 * s); if (fh < 340) fh = 340
        ew = (fw + 250 * tape) * r; eh = (fh + 300 * mem) * r + menu
        exit !(w - ew <= 1.5 && ew - w <= 1.5 && h - eh <= 2.5 && eh - h <= 2.5) }'
}
# Within ten seconds, and staying so for a second: a loaded machine answers late.
is_layout() {
    local still=0
    for _ in $(seq 100); do
        if layout_of "$@"; then ((++still >= 10)) && return 0; else still=0; fi
        sleep 0.1
    done
    fail "QT_FONT_DPI=$dpi: window $(window_size | tr ' ' x), not the layout of scale $1 (tape $2, memory $3)"
}
# At the area's top-left corner: the window manager's frame within a few of its pixels of it.
at_top_left() {
    local x y w h
    read -r x y w h < <(frame)
    ((x >= area_x && x <= area_x + 3 && y >= area_y && y <= area_y + 3))
}

# Large desktop fonts: a fresh start, the tape, then the memory view. The user chose no scale, so
# the scale stays 0.3 however large the window. At 192 the tape's window is wider than the screen,
# at 168 and 192 the memory view's taller. The next start gives way to the largest scale that
# fits, never below 0.25: at 144 it fits; at 168 and 192 not even 0.25 does, and the window
# starts at the area's top-left corner.
for dpi in 120 144 168 192; do
    fresh_folders
    export QT_FONT_DPI=$dpi
    ratio=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
    start_app
    settles inside "QT_FONT_DPI=$dpi: the fresh window is not inside the screen"
    menu=$(xwininfo -id "$win" | awk -v r="$ratio" '/Height:/ {print $2 - 420 * r}')
    is_layout 0.3 0 0
    chord ctrl+t
    settles on_screen "QT_FONT_DPI=$dpi: the window that showed its tape left the screen"
    is_layout 0.3 1 0
    echo "QT_FONT_DPI=$dpi tape shown: frame $(frame)"
    chord ctrl+m
    settles on_screen "QT_FONT_DPI=$dpi: the window that showed its memory view left the screen"
    is_layout 0.3 1 1
    echo "QT_FONT_DPI=$dpi memory view shown: frame $(frame)"
    quit_app
    [[ $(saved_scale) == 0.3 ]] || fail "QT_FONT_DPI=$dpi: saved scale $(saved_scale), not the first 0.3"
    echo "OK: QT_FONT_DPI=$dpi kept scale 0.3 and the window on the screen"

    start_app
    sleep 1
    if [[ $dpi == 120 || $dpi == 144 ]]; then
        settles inside "QT_FONT_DPI=$dpi: the next start is not inside the screen"
    else
        settles at_top_left "QT_FONT_DPI=$dpi: the next start, too large at 0.25, is not at the top-left"
    fi
    echo "QT_FONT_DPI=$dpi next start: frame $(frame)"
    quit_app
    scale=$(saved_scale)
    awk -v s="$scale" -v dpi="$dpi" 'BEGIN { exit !(s >= 0.25 && s <= 0.3 && (dpi < 168 || s == 0.25)) }' ||
        fail "QT_FONT_DPI=$dpi: the next start saved scale $scale"
    start_app
    sleep 1
    is_layout "$scale" 1 1
    quit_app
    [[ $(saved_scale) == "$scale" ]] || fail "QT_FONT_DPI=$dpi: scale $scale became $(saved_scale) at a start"
    echo "OK: QT_FONT_DPI=$dpi next starts at scale $scale, the window its layout"
done
unset QT_FONT_DPI
