#!/bin/bash
# Builds the reader fuzz targets and the kill loop with clang-14 (ASan, UBSan).
# Not part of CMake; CI builds them here and runs them with tools/fuzz/run.sh.
# Usage: bash tools/fuzz/build.sh [outdir] (needs clang-14, libclang-rt-14-dev, pkgconf)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-fuzz}
mkdir -p "$out/obj"
qtc="$(pkg-config --cflags Qt6Widgets)"
qtl="$(pkg-config --libs Qt6Widgets)"
flags="-std=c++20 -O1 -g -fPIC -I$root -fsanitize=address,undefined -fno-sanitize-recover=undefined"
# The readers and what they call; every shared Qt piece, so a new one there needs no edit here.
sources="$(ls "$root"/engine/*.cpp "$root"/functions/*.cpp "$root"/common/*.cpp) $root/app/StateFiles.cpp
  $root/app/FileActions.cpp $root/app/Ftypes.cpp"
export flags qtc out
printf '%s\n' $sources | xargs -P3 -I{} sh -c \
  'clang++-14 $flags -fsanitize=fuzzer-no-link $qtc -c "{}" -o "$out/obj/$(echo "{}" | tr / _).o"'
for t in 1:settings 2:memory 3:calcfile; do
  clang++-14 $flags -fsanitize=fuzzer $qtc -DTARGET=${t%%:*} "$root/tools/fuzz/FuzzReaders.cpp" "$out"/obj/*.o \
    $qtl -o "$out/fuzz_${t#*:}"
done
clang++-14 $flags $qtc "$root/tools/fuzz/KillLoop.cpp" "$out"/obj/*.o $qtl -o "$out/kill_loop"
echo "built in $out"
