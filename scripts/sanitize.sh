#!/usr/bin/env bash
# Builds the Sanitize build type (AddressSanitizer, UndefinedBehaviorSanitizer) into
# build/sanitize and runs every test under it. Any report fails the test that caused it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" Sanitize
# Leaks are reported at exit and fail the test; UBSan stops at the first report.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$(nproc)"
