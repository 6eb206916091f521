#!/usr/bin/env bash
# cmake --install into a DESTDIR lays the program out as Linux expects it: the program alone
# in bin/, the media library in lib/<multiarch>/tarvo-q9x/, pictures and sounds in
# share/tarvo-q9x/, a valid desktop entry, icon theme and AppStream metainfo, the manual page
# (naming the folders under the prefix the install was given) and the Debian documents, and all
# of it within 15 MiB.
# Usage: install_tree.sh <build dir>
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/installed_files.sh"

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr

[[ $(ls "$root/bin") == tarvo-q9x ]] || fail "bin/ holds: $(ls "$root/bin" | tr '\n' ' ')"
libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/tarvo-q9x
[[ -f $root/$libdir/libtarvo_media.so ]] || fail "no $libdir/libtarvo_media.so"
[[ -f $root/share/tarvo-q9x/KxNxN.png && -f $root/share/tarvo-q9x/Click.wav ]] ||
    fail "no pictures or sounds in share/tarvo-q9x"
[[ -n $(ls "$root/share/tarvo-q9x/drawn") ]] || fail "no made pictures in share/tarvo-q9x/drawn"
[[ ! -e $root/share/tarvo-q9x/.generated ]] || fail "the build's stamp file was installed"
file "$root/bin/tarvo-q9x" | grep -q ', stripped' || fail "the installed program is not stripped"

for size in 16 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x$size/apps/tarvo-q9x.png
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $icon: $(file "$icon")"
done

entry=$root/share/applications/tarvo-q9x.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate found faults in the desktop entry"
grep -qx 'Exec=tarvo-q9x' "$entry" && grep -qx 'Icon=tarvo-q9x' "$entry" || fail "Exec or Icon line"
grep -qx 'StartupNotify=true' "$entry" || fail "the desktop entry asks for no startup notification"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/com.example.tarvo_q9x.metainfo.xml" ||
    fail "appstreamcli found faults in the metainfo"
grep -q 'docs/main-window.png' "$root/share/metainfo/com.example.tarvo_q9x.metainfo.xml" ||
    fail "the metainfo names no screenshot"

# The manual page and the Debian documents (lintian checks them in the package).
for f in man/man1/tarvo-q9x.1.gz doc/tarvo-q9x/copyright doc/tarvo-q9x/changelog.gz; do
    [[ -f $root/share/$f ]] || fail "no share/$f"
done
check_man_paths "$dest" /usr

bytes=$(du -sb "$dest" | cut -f1)
limit=$((15 * 1024 * 1024))
echo "install: $(find "$dest" -type f | wc -l) files, $bytes bytes (limit $limit)"
((bytes <= limit)) || fail "the install is $bytes bytes, over $limit"

# Another prefix, given only at install time: the manual page follows it.
other=$(mktemp -d)
trap 'rm -rf "$dest" "$other"' EXIT
DESTDIR=$other cmake --install "$build" --prefix /opt/tarvo >/dev/null
check_man_paths "$other" /opt/tarvo
echo OK
