#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test; then the same
# tests under the sanitizers, each fuzzer for a minute, and clang-tidy.
# Under CI=true a test whose service (the print server, a display) did not start fails
# instead of skipping.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The printing tests print through a local CUPS server when one can be started.
"$root/scripts/start-cups.sh"
"$root/scripts/build.sh" Debug
cmake --build "$root/build/debug" --target format-check
# The benchmark scripts' every line, with nothing built or measured, so that they cannot break unseen.
"$root/scripts/bench.sh" --check "$root/build/bench-check" >/dev/null
"$root/scripts/bench-plot.sh" --check "$root/build/bench-check" >/dev/null
ctest --test-dir "$root/build/debug" --output-on-failure -j "$(nproc)"
"$root/scripts/vm-test.sh" "$root/build/debug"
"$root/scripts/sanitize.sh"
"$root/scripts/fuzz.sh" 60
"$root/scripts/tidy.sh" "$root/build/debug"
