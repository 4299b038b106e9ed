#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all, printing their figures:
#   scripts/bench.sh [--check] [build folder, default build/release]
# Timing: 1, 3 and 10 readings per second for SECONDS (default 60) each, side by side, plus 10 per
# second under a real X server (Xvfb) for its processor time; the cost of one logged reading;
# a million readings at full speed; start-up against a bare window, offscreen and under Xvfb;
# kestrova-log at 1,000,000 samples/s for SECONDS next to a bare loop writing the same text, and
# writing its CSV and WAV forms at once next to a bare loop writing the floats; kestrova-log idling
# at low rates next to sigrok-cli;
# one reading through the comedi driver library next to bare comedilib, in the test VM.
# --check builds and measures nothing: it configures the folder and prints each run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/bench.sh [--check] [build folder, default build/release]"
targets=(
    kestrova_bench_timing kestrova_bench_reading_cost kestrova_bench_long_run
    kestrova_bench_start kestrova_bench_bare_window kestrova_bench_text_window kestrova_bench_startup_runner
    kestrova_bench_comedi_read kestrova_bench_comedi_stream kestrova_bench_comedi_pacing
    kestrova_log_bench_throughput kestrova_log_bench_formats kestrova_log_bench_idle kestrova-log
)
# shellcheck source=scripts/bench-common.sh
source "$root/scripts/bench-common.sh"
seconds=$(bench_count SECONDS_PER_RATE 60)

echo "== Timed readings on the real timers, ${seconds} s per rate, side by side"
out=$(mktemp -d)
runs=()
for f in 1 3 10; do
    offscreen "$bin/kestrova_bench_timing" "$f" "$seconds" >"$out/offscreen-$f.txt" 2>&1 &
    runs+=("$!:offscreen-$f")
done
on_xvfb "$bin/kestrova_bench_timing" 10 "$seconds" >"$out/xvfb-10.txt" 2>&1 &
runs+=("$!:xvfb-10")
# A bare `wait` returns 0 whatever the runs did: wait for each one and keep its status.
failed=()
for run in "${runs[@]}"; do
    wait "${run%%:*}" || failed+=("${run#*:}")
done
cat "$out"/offscreen-{1,3,10}.txt "$out/xvfb-10.txt"
rm -rf "$out"
if ((${#failed[@]})); then
    echo "bench.sh: the timing run(s) ${failed[*]} failed" >&2
    exit 1
fi

echo "== Cost of one logged reading"
offscreen "$bin/kestrova_bench_reading_cost" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo "== A million readings at full speed into a real file"
offscreen "$bin/kestrova_bench_long_run" 1000000

echo "== Start-up until the first show (harness), bare window = 1.00"
starters=("$bin/kestrova_bench_bare_window" "$bin/kestrova_bench_text_window" "$bin/kestrova_bench_start")
echo "-- offscreen"
offscreen "$bin/kestrova_bench_startup_runner" 40 "${starters[@]}"
echo "-- Xvfb"
on_xvfb "$bin/kestrova_bench_startup_runner" 40 "${starters[@]}"
echo "-- whole process, start to exit (hyperfine), offscreen"
offscreen hyperfine -N --style basic --warmup 3 --runs 30 "${starters[@]}"
echo "-- whole process, start to exit (hyperfine), Xvfb"
on_xvfb hyperfine -N --style basic --warmup 3 --runs 30 "${starters[@]}"

echo "== Resident memory after 2 s idle"
for platform in offscreen on_xvfb; do
    for program in kestrova_bench_bare_window kestrova_bench_start; do
        # Apart from the echo, so that a failed run fails the script.
        resident=$($platform "$bin/$program" --idle 2000)
        echo "$platform $program: $resident"
    done
done

echo "== kestrova-log on the stand-in, 8 channels x 125000 scans/s, next to a bare read-and-write(2) loop"
run "$bin/kestrova_log_bench_throughput" "$seconds"
echo "== kestrova-log on the stand-in, 1 channel x 100000 scans/s, next to the bare loop and sigrok-cli's demo driver"
run "$bin/kestrova_log_bench_throughput" "$seconds" 1 100000

echo "== kestrova-log's two forms at once, CSV and WAV, 8 channels x 125000 scans/s, next to a bare loop writing the floats"
run "$bin/kestrova_log_bench_formats" "$seconds"

echo "== kestrova-log idling, 8 channels at 1 to 1000 scans/s, next to sigrok-cli's demo driver at the same time"
run "$bin/kestrova_log_bench_idle" "$seconds"

echo "== One reading through the comedi driver library next to bare comedilib (VM, comedi_test, TCG)"
run "$root/scripts/vm-test.sh" --bench "$dir"
