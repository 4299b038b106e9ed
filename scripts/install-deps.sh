#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Only packages that are missing are fetched, so a second run costs nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ g++-multilib pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev libcups2-dev
    # Qt's own dialogs in Russian (qtbase_ru.qm), loaded by both programs.
    qt6-translations-l10n
    # The log's WAV form, written and read through libsndfile; the tests that read a log as a
    # user's Python does take Debian's soundfile over numpy, and pandas for the CSV form.
    libsndfile1-dev python3-soundfile python3-numpy python3-pandas
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine
    xvfb xauth poppler-utils
    fonts-liberation fonts-dejavu-core
    cups printer-driver-cups-pdf
    librsvg2-bin desktop-file-utils libglib2.0-bin
    # The driver library over comedi (libcomedi0 brings comedi_config), and the virtual machine
    # that proves it on a real comedi device: qemu, a static busybox for its initramfs, and
    # kmod's depmod and modprobe to order the kernel modules it loads.
    libcomedi-dev libcomedi0 qemu-system-x86 busybox-static kmod
    # The headers of Debian's current kernel, which the VM boots, to build the model of the
    # PCI-1713 (tests/comedi/pci1713_model) against; scripts/vm-test.sh installs them itself
    # when the package lists have moved on to a newer kernel since.
    linux-headers-amd64
    # The card driver package (packaging/card-driver), which the VM step builds with DKMS from
    # the kernel's own source for that kernel: about 140 MB, fetched once.
    dkms linux-source
    # sigrok-cli's demo driver: the peer that the logger's benchmark measures beside it; it also
    # reads the copy of a WAV log that docs/log-file.md makes for it.
    sigrok-cli
    # libclang-rt-14-dev holds libFuzzer (-fsanitize=fuzzer) and its FuzzedDataProvider.h.
    clang-14 libclang-rt-14-dev clang-tidy-14 clang-format
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages: ${missing[*]}. Run this script as root or install them with apt-get." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
