#!/usr/bin/env bash
# cpack -G DEB makes tarvo-q9x_<version>_<arch>.deb: its files are the install's under /usr,
# its Depends come from the linked libraries (flite's voice among them), it recommends Wayland,
# and its installed size stays within 15 MiB.
# Usage: deb_package.sh <build dir>
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
debs=("$out"/tarvo-q9x_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "expected one tarvo-q9x_*.deb, found: $(ls "$out")"
deb=${debs[0]}
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$out/files"
# Every file but the made pictures, which the generator names.
grep -v '^/usr/share/tarvo-q9x/drawn/' "$out/files" | grep -v -E '^/usr/share/tarvo-q9x/[^/]+\.(png|wav)$' \
    >"$out/named"
cat >"$out/expected" <<'LIST'
/usr/bin/tarvo-q9x
/usr/lib/tarvo-q9x/libtarvo_media.so
/usr/share/applications/tarvo-q9x.desktop
/usr/share/icons/hicolor/128x128/apps/tarvo-q9x.png
/usr/share/icons/hicolor/16x16/apps/tarvo-q9x.png
/usr/share/icons/hicolor/256x256/apps/tarvo-q9x.png
/usr/share/icons/hicolor/32x32/apps/tarvo-q9x.png
/usr/share/icons/hicolor/48x48/apps/tarvo-q9x.png
/usr/share/icons/hicolor/64x64/apps/tarvo-q9x.png
/usr/share/metainfo/com.example.tarvo_q9x.metainfo.xml
LIST
diff "$out/expected" "$out/named" || fail "the package's files differ from the expected list (< expected, > found)"
grep -qx /usr/share/tarvo-q9x/KxNxN.png "$out/files" && grep -qx /usr/share/tarvo-q9x/Click.wav "$out/files" ||
    fail "no pictures or sounds in /usr/share/tarvo-q9x"
grep -q '^/usr/share/tarvo-q9x/drawn/.*\.pic$' "$out/files" && grep -q '^/usr/share/tarvo-q9x/drawn/.*\.png$' "$out/files" ||
    fail "no ready-made pictures (raw and PNG) in /usr/share/tarvo-q9x/drawn"

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
names() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*//; s/ //g'; }
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libflite1; do
    names "$depends" | grep -qxF "$lib" || fail "Depends does not name $lib"
done
for pkg in qt6-wayland; do
    names "$recommends" | grep -qxF "$pkg" || fail "Recommends does not name $pkg"
done
size=$(dpkg-deb -f "$deb" Installed-Size)
echo "Installed-Size: $size KiB"
((size <= 15 * 1024)) || fail "the installed size is $size KiB, over 15 MiB"
echo OK
