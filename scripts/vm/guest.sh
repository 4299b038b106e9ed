#!/usr/bin/env bash
# Runs inside the virtual machine, in the host's root: attaches comedi's test driver to
# /dev/comedi0 and runs the test programs that need a comedi device (or, with "bench", the
# reading benchmark). Its output and exit code go back to the host.
#   guest.sh test|bench BIN_FOLDER
set -uo pipefail
mode=$1
bin=$2
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen HOME=/run/tmp TMPDIR=/run/tmp XDG_RUNTIME_DIR=/run/tmp/runtime
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"

# 1 MHz amplitude and 100 kHz period for its waveforms; the tests read the instruction path,
# which returns what the analog output of the same number was last set to.
comedi_config /dev/comedi0 comedi_test 1000000,100000 || exit 1

if [[ $mode == bench ]]; then
    "$bin/kestrova_bench_comedi_read" --benchmark_repetitions=20 --benchmark_min_time=0.05 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true || exit 1
    # The card's full rate, 100,000 samples per second, streamed for 5 s a run: through the
    # library, then by kestrova-log beside it into a file (its summary line says what was lost).
    "$bin/kestrova_bench_comedi_stream" 5 || exit 1
    mkdir -p /run/tmp/log && cp "$bin/kestrova-log" "$bin/comedi-driver/libadsapi32.so" /run/tmp/log/ || exit 1
    for run in "0 100000" "0-7 12500"; do
        set -- $run
        echo "kestrova-log -c $1 -f $2 -t 5s:"
        (cd /run/tmp && /run/tmp/log/kestrova-log -c "$1" -f "$2" -t 5s -q -o "/run/tmp/log-$2.csv") || exit 1
    done
    exit 0
fi
status=0
for program in comedi_device_test comedi_program_test comedi_log_test; do
    "$bin/$program" --gtest_brief=1 || status=1
done
exit $status
