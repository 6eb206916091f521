#!/usr/bin/env bash
# The README's install right after its run command: a fresh build folder, configured as
# tools/run-app.sh does and with only the program built, installs every file, under the default
# prefix (/usr/local) and under /usr, each with a manual page naming the folders it installed.
# Usage: run_build_install.sh <source dir> <work folder, emptied first>
set -euo pipefail
src=$1
work=$2
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/installed_files.sh"

rm -rf "$work"
mkdir -p "$work"
build=$work/build
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/build.log" 2>&1 &&
    cmake --build "$build" -j"$(nproc)" --target tarvo-q9x >>"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; fail "the program's build failed (see $work/build.log)"; }

for prefix in /usr/local /usr; do
    dest=$work/dest${prefix//\//_}
    args=()
    [[ $prefix == /usr/local ]] || args=(--prefix "$prefix")
    DESTDIR=$dest cmake --install "$build" "${args[@]}" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "the install under $prefix failed"; }
    (cd "$dest" && find . -type f | sed 's|^\.||' | sort) >"$work/files"
    check_files "$work/files" "$prefix"
    check_man_paths "$dest" "$prefix"
    echo "install under $prefix: $(wc -l <"$work/files") files"
done
rm -rf "$work"
echo OK
