#!/usr/bin/env bash
# Builds a release of the program's runtime parts and packs the portable program folder with
# CPack as kestrova-VERSION-linux-ARCH.tar.gz (with its .sha256), whose single top folder is
# the program folder:
#   scripts/package.sh [build folder, default build/package]
# The archive lands in the build folder; its path is the last line printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/package}
"$root/scripts/install-deps.sh"
# Neither the tests nor the benchmarks go into the folder, so they are not built.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build "$dir"
rm -f "$dir"/kestrova-*.tar.gz "$dir"/kestrova-*.tar.gz.sha256
cpack --config "$dir/CPackConfig.cmake" -B "$dir" >/dev/null
archive=$(ls "$dir"/kestrova-*.tar.gz)
tar -tzvf "$archive"
echo "$archive"
