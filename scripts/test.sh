#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same tests under the
# sanitizers, each fuzzer for a minute, and clang-tidy.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The printing tests print through a local CUPS server when one can be started.
"$root/scripts/start-cups.sh"
"$root/scripts/build.sh" Debug
ctest --test-dir "$root/build/debug" --output-on-failure -j "$(nproc)"
"$root/scripts/sanitize.sh"
"$root/scripts/fuzz.sh" 60
"$root/scripts/tidy.sh" "$root/build/debug"
