#!/usr/bin/env bash
# Configures and builds the project into build/<type> (default: Release), all of it or only the
# targets named:
#   scripts/build.sh [TYPE [TARGET...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-Release}
dir="$root/build/${type,,}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
if (($# > 1)); then
    cmake --build "$dir" --target "${@:2}"
else
    cmake --build "$dir"
fi
