#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each one for a bounded
# time (seconds, default 60) from its committed seed corpus in fuzz/corpus. The corpus grown
# by a run stays in build/fuzz/corpus; an input that fails a target is kept in
# build/fuzz/findings and stops the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir="$root/build/fuzz"
fuzzers=(number_text_fuzzer private_profile_fuzzer driver_records_fuzzer file_names_fuzzer)

cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKESTROVA_FUZZ=ON -DBUILD_TESTING=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build "$dir" --target kestrova_fuzzers

# The profile fuzzer writes a settings file per input: memory is quicker than a disk.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm
mkdir -p "$dir/findings"
for fuzzer in "${fuzzers[@]}"; do
    corpus="$dir/corpus/$fuzzer"
    log="$dir/$fuzzer.log"
    mkdir -p "$corpus"
    if ! "$dir/bin/$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/findings/$fuzzer-" "$corpus" "$root/fuzz/corpus/$fuzzer" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "$fuzzer failed; the input is in $dir/findings" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    corpusSize=$(grep -o 'DONE .*corp: [0-9]*/[0-9a-zA-Z]*' "$log" | sed 's/.*corp: //')
    echo "$fuzzer: $runs inputs in ${seconds} s, corpus $corpusSize (inputs/bytes)"
done
