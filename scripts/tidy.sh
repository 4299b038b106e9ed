#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every source file of src/, sim/, comedi/,
# plot/ and logger/, through the compile database of a build directory (default build/debug).
# Any finding fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/debug}
[[ -f "$dir/compile_commands.json" ]] || "$root/scripts/build.sh" Debug
# The generated moc sources in the build directory are not ours; only our folders count.
run-clang-tidy-14 -p "$dir" -quiet -j "$(nproc)" "^$root/(src|sim|comedi|plot|logger)/.*\.cpp\$" >"$dir/clang-tidy.log" 2>&1 || {
    sed 's/\x1b\[[0-9;]*m//g' "$dir/clang-tidy.log" |
        grep -v -e '^clang-tidy-14 ' -e 'warnings generated' -e '^Suppressed ' -e '^Use -header-filter' >&2
    exit 1
}
echo "clang-tidy: no findings in src/, sim/, comedi/, plot/ and logger/"
