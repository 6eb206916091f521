# shellcheck shell=bash
# Sourced by the install checks: what an install under a prefix must hold, and the folders its
# manual page names. The caller defines fail.

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# check_files <file listing the installed files' paths> <prefix>: the install holds these files
# and no others, but for the pictures and sounds, which the generator names: those must be there.
check_files() {
    local list=$1 prefix=$2
    diff <(sed "s|^|$prefix|" <<LIST
/bin/tarvo-q9x
/lib/$multiarch/tarvo-q9x/libtarvo_media.so
/share/applications/tarvo-q9x.desktop
/share/doc/tarvo-q9x/changelog.gz
/share/doc/tarvo-q9x/copyright
/share/icons/hicolor/128x128/apps/tarvo-q9x.png
/share/icons/hicolor/16x16/apps/tarvo-q9x.png
/share/icons/hicolor/256x256/apps/tarvo-q9x.png
/share/icons/hicolor/32x32/apps/tarvo-q9x.png
/share/icons/hicolor/48x48/apps/tarvo-q9x.png
/share/icons/hicolor/64x64/apps/tarvo-q9x.png
/share/man/man1/tarvo-q9x.1.gz
/share/metainfo/com.example.tarvo_q9x.metainfo.xml
LIST
    ) <(grep -v -E "^$prefix/share/tarvo-q9x/(drawn/|[^/]+\.(png|wav)$)" "$list") | head -n 30 ||
        fail "the files under $prefix differ from the expected list (< expected, > found)"
    grep -qx "$prefix/share/tarvo-q9x/KxNxN.png" "$list" && grep -qx "$prefix/share/tarvo-q9x/Click.wav" "$list" ||
        fail "no pictures or sounds in $prefix/share/tarvo-q9x"
    grep -q "^$prefix/share/tarvo-q9x/drawn/.*\.pic$" "$list" || fail "no made pictures in $prefix/share/tarvo-q9x/drawn"
}

# check_man_paths <root> <prefix>: the manual page installed under <root><prefix> names, as man
# shows it, the data folder and the media library where that install put them.
check_man_paths() {
    local root=$1 prefix=$2
    local named
    named=$(LC_ALL=C.UTF-8 MANWIDTH=500 man -l "$root$prefix/share/man/man1/tarvo-q9x.1.gz" 2>/dev/null |
        sed -n '/^FILES/,/^[A-Z]/p' | sed -n 's|^ *\(/[^ ]*\)$|\1|p')
    local expected="$prefix/share/tarvo-q9x/
$prefix/lib/$multiarch/tarvo-q9x/libtarvo_media.so"
    [[ $named == "$expected" ]] || fail "the manual page for $prefix names:
$named
not:
$expected"
    local path
    for path in $named; do
        [[ -e $root$path ]] || fail "the manual page names $path, which the install under $prefix lacks"
    done
}
