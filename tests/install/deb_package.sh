#!/usr/bin/env bash
# cpack -G DEB makes tarvo-q9x_<version>_<arch>.deb: its files are the install's under /usr,
# its Depends come from the linked libraries (flite's voice among them), it recommends Wayland,
# its installed size stays within 15 MiB, lintian finds no error and no warning in it, it needs
# no maintainer script, its version is the one its changelog, manual page and metainfo carry,
# its manual page names the folders under /usr where the package puts the files,
# and its program and library are hardened as Debian builds them (where the build's flags are
# the default ones).
# Usage: deb_package.sh <build dir> <ON when the build is hardened>
set -euo pipefail
build=$1
hardened=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/installed_files.sh"

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
debs=("$out"/tarvo-q9x_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "expected one tarvo-q9x_*.deb, found: $(ls "$out")"
deb=${debs[0]}
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$out/files"
check_files "$out/files" /usr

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

# No ldconfig call nor anything else to run: the media library's folder is its own.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[[ $control == "control md5sums " ]] || fail "the control archive holds: $control"

version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -x "$deb" "$out/root"
doc=$out/root/usr/share
gzip -dc "$doc/doc/tarvo-q9x/changelog.gz" >"$out/changelog"
[[ $(dpkg-parsechangelog -l "$out/changelog" -S Version) == "$version" ]] ||
    fail "the changelog's newest entry is not version $version"
grep -q "^\.TH TARVO-Q9X 1 .*\"Tarvo-Q9X $version\"" <<<"$(gzip -dc "$doc/man/man1/tarvo-q9x.1.gz")" ||
    fail "the manual page does not carry version $version"
grep -q "<release version=\"$version\"" "$doc/metainfo/com.example.tarvo_q9x.metainfo.xml" ||
    fail "the metainfo's release is not version $version"
check_man_paths "$out/root" /usr

# Debian's hardening, where the build was made with the default flags: read-only relocations
# bound at once, the stack protector, fortified calls.
if [[ $hardened == ON ]]; then
    for elf in "$out/root/usr/bin/tarvo-q9x" "$out/root/usr/lib/$multiarch/tarvo-q9x/libtarvo_media.so"; do
        grep -q GNU_RELRO <<<"$(readelf -lW "$elf")" || fail "$elf: no RELRO"
        grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$(readelf -dW "$elf")" || fail "$elf: no BIND_NOW"
        grep -q ' __stack_chk_fail' <<<"$(readelf --dyn-syms -W "$elf")" || fail "$elf: no stack protector"
    done
    # The library calls no libc function that fortify covers; the program does.
    grep -Eq ' __[a-z_]+_chk(@|$)' <<<"$(readelf --dyn-syms -W "$out/root/usr/bin/tarvo-q9x")" ||
        fail "the program has no fortified calls"
fi

lintian --fail-on error,warning --display-info "$deb" >"$out/lintian" 2>&1 || {
    cat "$out/lintian"
    fail "lintian found errors or warnings"
}
echo "lintian: no error or warning; its other notes:"
cat "$out/lintian"
echo OK
