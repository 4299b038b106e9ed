#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test; then the same
# tests under the sanitizers, each fuzzer for a minute, and clang-tidy.
# Under CI=true a test whose service (the print server, a display) did not start fails
# instead of skipping. The last line gives the run's wall time and processor time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Wall time depends on the load; the processor time of the script and every step it waited
# for (bash's `times`) does not. Said at the end of a failed run too.
report_cost() {
    local times_file
    times_file=$(mktemp)
    times >"$times_file"
    awk -v wall="$SECONDS" '
        function seconds(t) { split(t, part, "m"); return part[1] * 60 + part[2] }
        { user += seconds($1); sys += seconds($2) }
        END { printf "test.sh: %d min %d s wall, %.0f s user and %.0f s system processor time\n",
                     wall / 60, wall % 60, user, sys }' "$times_file"
    rm -f "$times_file"
}
trap report_cost EXIT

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
