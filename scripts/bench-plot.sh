#!/usr/bin/env bash
# Builds kestrova-plot's benchmarks in Release and prints their figures:
#   scripts/bench-plot.sh [--check] [build folder, default build/release]
# A million-line result file opened in the window (first paint, memory, redraws after zoom and
# pan, a line's way to the screen), offscreen and under Xvfb; then the processor time of
# following a measurement at 10 readings per second next to tail -f, for SECONDS (default 60);
# ORDER_LINES (default ten million) lines drawn in falling and in random time order next to the
# same in time order; a log of 8 channels and LOG_SCANS scans (default ten million) opened next to
# an awk pass, its memory, redraws, and following it at a million values a second for
# FOLLOW_SECONDS (default 20); the memory of logs of a wide header and of a gap after every
# scan; the same log as CSV and as WAV, each opened in the window; last, a million-line result
# file drawn to PNG.
# --check builds and measures nothing: it configures the folder and prints each run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/bench-plot.sh [--check] [build folder, default build/release]"
targets=(
    kestrova-plot kestrova_plot_bench_window kestrova_plot_bench_follow kestrova_plot_bench_order
    kestrova_plot_bench_log kestrova_plot_bench_log_memory kestrova_plot_bench_formats
)
# shellcheck source=scripts/bench-common.sh
source "$root/scripts/bench-common.sh"
seconds=$(bench_count SECONDS_PER_RATE 60)
order_lines=$(bench_count ORDER_LINES 10000000)
log_scans=$(bench_count LOG_SCANS 10000000)
follow_seconds=$(bench_count FOLLOW_SECONDS 20)

echo "== A million-line result file in the window, offscreen"
offscreen "$bin/kestrova_plot_bench_window" 1000000
echo "== The same under Xvfb"
on_xvfb "$bin/kestrova_plot_bench_window" 1000000
echo "== Following 10 readings per second under Xvfb, ${seconds} s: a short file, then a million lines"
on_xvfb "$bin/kestrova_plot_bench_follow" "$seconds" 600
on_xvfb "$bin/kestrova_plot_bench_follow" "$seconds" 1000000
echo "== ${order_lines} lines drawn (--png) in falling and random time order, next to time order"
run "$bin/kestrova_plot_bench_order" "$order_lines"
echo "== A log of 8 channels and ${log_scans} scans in the window, offscreen: open, memory, redraws, following 1,000,000 values a second"
offscreen "$bin/kestrova_plot_bench_log" "${log_scans}" "${follow_seconds}"
echo "== The memory of a log's costly shapes: a wide header of few scans, a gap after every scan, next to none"
for shape in "30000 1" "2000 10" "1 4000000 gaps" "1 4000000"; do
    # shellcheck disable=SC2086  # the shape is the bench's arguments
    run "$bin/kestrova_plot_bench_log_memory" $shape
done
echo "== The same log of 8 channels and ${log_scans} scans as CSV and as WAV, each opened in the window, offscreen"
offscreen "$bin/kestrova_plot_bench_formats" "${log_scans}"
echo "== A million-line result file drawn (--png): the existing figure"
run "$bin/kestrova_plot_bench_order" 1000000
