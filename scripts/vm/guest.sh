#!/usr/bin/env bash
# Runs inside the virtual machine, in the host's root: attaches comedi's test driver to
# /dev/comedi0 and runs the test programs that need it alone, then attaches the model of the
# PCI-1713 to /dev/comedi1 to 3 and runs those on the model (or, with "bench", the reading
# benchmark). Its output and exit code go back to the host.
#   guest.sh test|bench BIN_FOLDER MODEL_MODULE
set -uo pipefail
mode=$1
bin=$2
model=$3
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen HOME=/run/tmp TMPDIR=/run/tmp XDG_RUNTIME_DIR=/run/tmp/runtime
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"

# 1 MHz amplitude and 100 kHz period for its waveforms; the tests read the instruction path,
# which returns what the analog output of the same number was last set to.
comedi_config /dev/comedi0 comedi_test 1000000,100000 || exit 1
insmod "$model" || exit 1
# The model of the PCI-1713 (tests/comedi/pci1713_model/pci1713_model.c says what it does): as
# Debian 12's kernel ships the driver, with the channel-list check mended, and a card without
# an interrupt.
attach_model() {
    comedi_config /dev/comedi1 pci1713 &&
        comedi_config /dev/comedi2 pci1713 1 &&
        comedi_config /dev/comedi3 pci1713 0,1
}

if [[ $mode == bench ]]; then
    attach_model || exit 1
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
    # The computer's pacing on the driver as shipped, and kestrova-log at 100,000 samples per
    # second on the model beside a bare loop reading the same stream (and sigrok-cli's demo).
    "$bin/kestrova_bench_comedi_pacing" || exit 1
    cp "$bin/kestrova_log_bench_throughput" /run/tmp/log/ || exit 1
    (cd /run/tmp && /run/tmp/log/kestrova_log_bench_throughput 20 1 100000 1) || exit 1
    (cd /run/tmp && /run/tmp/log/kestrova_log_bench_throughput 20 8 12500 2) || exit 1
    exit 0
fi
# Where adv_pci1710 would oops, the model logs this instead: any program that makes it fails.
# comedi_model_test makes it on purpose and checks the line itself.
oopses() { dmesg | grep -c 'pci1713_model: BUG:'; }
status=0
run() {
    local program before
    for program; do
        before=$(oopses)
        "$bin/$program" --gtest_brief=1 || status=1
        if [[ $program != comedi_model_test ]] && (($(oopses) > before)); then
            dmesg | grep 'pci1713_model: BUG:' | tail -n $(($(oopses) - before))
            echo "$program: the model logged where adv_pci1710 would oops"
            status=1
        fi
    done
}
# These count on comedi_test's being the only board, with /dev/comedi1 to 3 spare.
run comedi_device_test comedi_program_test comedi_log_test
attach_model || exit 1
run comedi_model_test comedi_card_test
exit $status
