#!/usr/bin/env bash
# Builds kestrova-plot's benchmarks in Release and prints their figures:
#   scripts/bench-plot.sh [build folder, default build/release]
# A million-line result file opened in the window (first paint, memory, redraws after zoom and
# pan, a line's way to the screen), offscreen and under Xvfb; then the processor time of
# following a measurement at 10 readings per second next to tail -f, for SECONDS (default 60);
# ORDER_LINES (default ten million) lines drawn in falling and in random time order next to the
# same in time order; a log of 8 channels and LOG_SCANS scans (default ten million) opened next to
# an awk pass, its memory, redraws, and following it at a million values a second for
# FOLLOW_SECONDS (default 20); the memory of logs of a wide header and of a gap after every
# scan; last, a million-line result file drawn to PNG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/release}
seconds=${SECONDS_PER_RATE:-60}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BENCH=ON >/dev/null
cmake --build "$dir" --target kestrova-plot kestrova_plot_bench_window kestrova_plot_bench_follow \
    kestrova_plot_bench_order kestrova_plot_bench_log kestrova_plot_bench_log_memory
bin="$dir/bin"
export LC_ALL=C.UTF-8
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
on_xvfb() { env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

echo "== Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), load $(cut -d' ' -f1-3 /proc/loadavg); Release build"
echo "== A million-line result file in the window, offscreen"
QT_QPA_PLATFORM=offscreen "$bin/kestrova_plot_bench_window" 1000000
echo "== The same under Xvfb"
on_xvfb "$bin/kestrova_plot_bench_window" 1000000
echo "== Following 10 readings per second under Xvfb, ${seconds} s: a short file, then a million lines"
on_xvfb "$bin/kestrova_plot_bench_follow" "$seconds" 600
on_xvfb "$bin/kestrova_plot_bench_follow" "$seconds" 1000000
order_lines=${ORDER_LINES:-10000000}
echo "== ${order_lines} lines drawn (--png) in falling and random time order, next to time order"
"$bin/kestrova_plot_bench_order" "$order_lines"
echo "== A log of 8 channels and ${LOG_SCANS:-10000000} scans in the window, offscreen: open, memory, redraws, following 1,000,000 values a second"
QT_QPA_PLATFORM=offscreen "$bin/kestrova_plot_bench_log" "${LOG_SCANS:-10000000}" "${FOLLOW_SECONDS:-20}"
echo "== The memory of a log's costly shapes: a wide header of few scans, a gap after every scan, next to none"
for shape in "30000 1" "2000 10" "1 4000000 gaps" "1 4000000"; do
    # shellcheck disable=SC2086  # the shape is the bench's arguments
    "$bin/kestrova_plot_bench_log_memory" $shape
done
echo "== A million-line result file drawn (--png): the existing figure"
"$bin/kestrova_plot_bench_order" 1000000
