#!/usr/bin/env bash
# Runs inside the virtual machine, in the host's root: attaches comedi's test driver to
# /dev/comedi0 and runs the test programs that need it alone, then attaches the model of the
# PCI-1713 to /dev/comedi1 to 3 and runs those on the model, then binds the kernel's own
# adv_pci1710 to the emulated network card, stock and then as the card driver package installs
# it, and runs those on it (or, with "bench", the reading benchmark; with "oops", shows once
# that comedi_board_info oopses the stock driver). Its output and exit code go back to the host.
#   guest.sh test|bench|oops BIN_FOLDER MODEL_MODULE MODULE_TREE MENDED_MODULE PACKAGE_FOLDER
set -uo pipefail
mode=$1
bin=$2
model=$3
tree=$4
mended=$5
package=$6
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen HOME=/run/tmp TMPDIR=/run/tmp XDG_RUNTIME_DIR=/run/tmp/runtime
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
# udev is not here to make it: bash's <(…), which dkms uses, needs it.
[[ -e /dev/fd ]] || ln -s /proc/self/fd /dev/fd

# 1 MHz amplitude and 100 kHz period for its waveforms; the tests read the instruction path,
# which returns what the analog output of the same number was last set to.
comedi_config /dev/comedi0 comedi_test 1000000,100000 || exit 1
# The kernel's own modules that the guest loads itself, at their places for modprobe and modinfo.
mount --bind "$tree" "/lib/modules/$(uname -r)" || exit 1

# adv_pci1710 bound to the emulated e1000e (8086:10d3) as a PCI-1713 (board index 3 of its
# table): its registers are read in the card's I/O window, BAR 2, where the e1000e has one too.
# Sets card to the device file it auto-configures.
bind_card() {
    modprobe adv_pci1710 && echo "8086 10d3 ffffffff ffffffff 0 0 3" >/sys/bus/pci/drivers/adv_pci1710/new_id ||
        return 1
    local minors=(/sys/bus/pci/drivers/adv_pci1710/0000:*/comedi/comedi*)
    card=/dev/${minors[0]##*/}
    [[ -c $card ]] || {
        echo "adv_pci1710 did not attach to the e1000e:"
        dmesg | tail -n 5
        return 1
    }
}
# What the kernel said since the last call that shows it broken.
oops_seen=0
new_oopses() {
    local all
    all=$(dmesg | grep -E 'Oops|BUG:' | grep -v 'pci1713_model: BUG:')
    sed -n "$((oops_seen + 1)),\$p" <<<"$all" | grep .
    oops_seen=$(grep -c . <<<"$all")
}

# comedilib's comedi_board_info on the card, watched for at most 30 s rather than waited for:
# a process whose call oopsed the driver never ends, it hangs on the device's lock. 0 when the
# driver oopsed in its channel-list check; 1 when the tool ended without (its exit status in
# board_info_status); 2 when neither came.
board_info_oopses() {
    comedi_board_info "$card" >/dev/null 2>&1 &
    local info=$!
    for _ in $(seq 300); do
        dmesg | grep -q 'RIP: .*pci1710_ai_check_chanlist' && return 0
        if ! kill -0 "$info" 2>/dev/null; then
            wait "$info"
            board_info_status=$?
            return 1
        fi
        sleep 0.1
    done
    return 2
}

if [[ $mode == oops ]]; then
    bind_card || exit 1
    if board_info_oopses; then
        echo "As expected, comedi_board_info $card oopsed the stock adv_pci1710:"
        dmesg | grep -E 'BUG:|Oops|RIP: .*pci1710' | head -n 3
        exit 0
    fi
    echo "comedi_board_info $card did not oops the stock adv_pci1710 in pci1710_ai_check_chanlist"
    dmesg | tail -n 20
    exit 1
fi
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
    # Where the processor time of the 1-channel run goes, in kestrova-log and in the bare loop
    # beside it (perf's cpu-clock samples, by process, library and function, as shares of the
    # two together), where Debian's linux-perf is installed.
    if perf version >/dev/null 2>&1; then
        echo "perf, 1 channel at 100,000 scans/s for 10 s (kestrova-log, then the bare loop kestrova_log_be):"
        (cd /run/tmp && perf record -q -e cpu-clock -F 997 -o /run/tmp/perf.data -- \
            /run/tmp/log/kestrova_log_bench_throughput 10 1 100000 1 >/dev/null) || exit 1
        for sort in comm,dso comm,dso,sym; do
            perf report -i /run/tmp/perf.data --stdio --no-children --comms kestrova-log,kestrova_log_be \
                --percentage relative --sort "$sort" --percent-limit 0.7 2>/dev/null | grep -E '^ +[0-9]'
        done
    else
        echo "perf: not run (Debian's linux-perf is not installed)"
    fi
    exit 0
fi
# Where adv_pci1710 would oops, the model logs this instead: any program that makes it fails,
# and so does any after which the kernel itself oopsed. comedi_model_test makes the model's line
# on purpose and checks it itself.
oopses() { dmesg | grep -c 'pci1713_model: BUG:'; }
status=0
failed() {
    echo "$*"
    status=1
}
run() {
    local program before
    for program; do
        before=$(oopses)
        "$bin/$program" --gtest_brief=1 "${filter[@]}" || status=1
        if [[ $program != comedi_model_test ]] && (($(oopses) > before)); then
            dmesg | grep 'pci1713_model: BUG:' | tail -n $(($(oopses) - before))
            failed "$program: the model logged where adv_pci1710 would oops"
        fi
        new_oopses && failed "$program: the kernel oopsed"
    done
}
filter=()
# These count on comedi_test's being the only board, with /dev/comedi1 to 3 spare.
run comedi_device_test comedi_program_test comedi_log_test
attach_model || exit 1
run comedi_model_test comedi_card_test

# The kernel's own adv_pci1710 as Debian ships it, then as the card driver package installs it
# (tests/card_driver/package_in_vm.sh), each bound to the e1000e.
bind_card || exit 1
export KESTROVA_CARD=$card
filter=(--gtest_filter='StockDriver*')
run comedi_kernel_driver_test
modprobe -r adv_pci1710 || exit 1
# shellcheck source=../../tests/card_driver/package_in_vm.sh
source "$(dirname "$0")/../../tests/card_driver/package_in_vm.sh"
exit $status
