#!/usr/bin/env bash
# Proves the comedi driver library on real comedi devices: boots Debian's own kernel in qemu
# with comedi's test driver, our model of the PCI-1713 (built here against that kernel's
# headers) and the kernel's own adv_pci1710, stock and mended (the card driver package of
# packaging/card-driver, built here by DKMS for that kernel), shares the host's root with it
# read-only, and runs inside the test programs that need the devices; then boots once more to
# show the stock driver's oops (or, with --bench, runs the reading benchmarks). Fails on any
# failure inside; skips, in one line, only where qemu cannot run at all (not under CI=true).
#   scripts/vm-test.sh [--bench] [build folder, default build/debug]
# The kernel package's parts and the initramfs are kept in $KESTROVA_VM_CACHE (default
# ~/.cache/kestrova-vm), so a repeat run fetches nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=test
if [[ ${1:-} == --bench ]]; then
    mode=bench
    shift
fi
dir=$(cd "${1:-$root/build/debug}" && pwd)
cache=${KESTROVA_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrova-vm}
# The test boot and the benchmarks' boot each take their own time; KESTROVA_VM_SECONDS sets
# both limits (the oops boot keeps its own).
case $mode in
test) limit=${KESTROVA_VM_SECONDS:-300} ;;
bench) limit=${KESTROVA_VM_SECONDS:-600} ;;
esac
started=$SECONDS
say() { echo "vm-test: $*"; }
fail() {
    say "$*" >&2
    exit 1
}

if ! qemu-system-x86_64 -version >/dev/null 2>&1; then
    [[ ${CI:-} == true ]] && fail "qemu-system-x86_64 cannot run, and CI must run this step"
    say "skipped: qemu-system-x86_64 cannot run on this machine"
    exit 0
fi
case $mode in
test) needed=(comedi_device_test comedi_program_test comedi_log_test comedi_model_test comedi_card_test) ;;
bench) needed=(kestrova_bench_comedi_read kestrova_bench_comedi_stream kestrova_bench_comedi_pacing
    kestrova_log_bench_throughput kestrova-log) ;;
esac
for program in "${needed[@]}"; do
    [[ -x $dir/bin/$program ]] || fail "$dir/bin/$program is missing: build with comedilib (libcomedi-dev) installed"
done
mkdir -p "$cache"

# The kernel: the package that linux-image-amd64 names, fetched once.
package=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1)
if [[ -z $package ]]; then
    # No package lists (apt-get update never ran): a kernel fetched earlier serves as well.
    package=$(find "$cache" -maxdepth 1 -name 'linux-image-*' -type d -printf '%f\n' | sort -V | tail -n 1)
    [[ -n $package ]] || fail "apt-cache does not know linux-image-amd64: run apt-get update"
fi
kernel=$cache/$package
version=${package#linux-image-}
# Each module the VM loads at boot, with its parameters; modprobe works out what they need first.
# Legacy minors give /dev/comedi0 to 3 without a driver; noauto keeps comedi_test from
# attaching a device of its own.
modules=(9p 9pnet_virtio virtio_pci comedi_test)
declare -A parameters=([comedi]=comedi_num_legacy_minors=4 [comedi_test]=noauto=1)
# The modules the guest loads itself, with modprobe, from a module tree of their own at their
# places in the package: the kernel's adv_pci1710 (which modinfo then names, stock or mended)
# and overlay, which makes the package's folders writable for its install.
tree_modules=(adv_pci1710 overlay)
tree=$kernel/lib/modules/$version
if [[ ! -f $kernel/load || ! -f $tree/modules.dep ]]; then
    say "fetching $package"
    work=$(mktemp -d "$cache/fetch.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    # Package lists older than the archive name a file it no longer holds: refresh them once.
    download() { (cd "$work" && apt-get download "$package") >"$work/apt.log" 2>&1; }
    download || { [[ $(id -u) -eq 0 ]] && apt-get update -qq >/dev/null 2>&1 && download; } || {
        cat "$work/apt.log" >&2
        fail "apt-get download $package failed"
    }
    dpkg-deb -x "$work"/*.deb "$work/tree"
    depmod -b "$work/tree" "$version"
    needs() { for module; do modprobe -d "$work/tree" -S "$version" --show-depends "$module"; done |
        awk '$1 == "insmod" && !seen[$2]++ { print $2 }'; }
    mkdir -p "$work/kernel/modules"
    cp "$work/tree/boot/vmlinuz-$version" "$work/kernel/vmlinuz"
    needs "${modules[@]}" | while read -r file; do
        cp "$file" "$work/kernel/modules/"
        name=$(basename "$file" .ko)
        echo "$name.ko ${parameters[$name]:-}"
    done >"$work/kernel/load"
    packaged=$work/tree/lib/modules/$version
    needs "${tree_modules[@]}" | while read -r file; do
        install -D -m 0644 "$file" "$work/kernel/lib/modules/$version/${file#"$packaged"/}"
    done
    cp "$packaged"/modules.{order,builtin,builtin.modinfo} "$work/kernel/lib/modules/$version/"
    depmod -b "$work/kernel" "$version"
    ln -s "/usr/src/linux-headers-$version" "$work/kernel/lib/modules/$version/build"
    if [[ -f $kernel/load ]]; then
        # A kernel fetched before this tree was kept, which another checkout may be booting
        # right now: only the tree is added (the first of two at once wins).
        mv -T "$work/kernel/lib" "$kernel/lib" 2>/dev/null || [[ -f $tree/modules.dep ]]
    else
        # A kernel that linux-image-amd64 no longer names is not needed again.
        rm -rf "$cache"/linux-image-*
        mv "$work/kernel" "$kernel"
    fi
    rm -rf "$work"
    trap - EXIT
fi

# The model of the PCI-1713 (tests/comedi/pci1713_model), built against the VM kernel's headers
# into the build folder; the guest loads it from there. make rebuilds it only when it changed.
headers=/usr/src/linux-headers-$version
if [[ ! -f $headers/Makefile ]]; then
    [[ $(id -u) -eq 0 ]] || fail "$headers is missing: install linux-headers-$version (scripts/install-deps.sh as root)"
    say "installing linux-headers-$version"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "linux-headers-$version" >/dev/null ||
        fail "apt-get install linux-headers-$version failed"
fi
model=$dir/pci1713-model
mkdir -p "$model"
ln -sf "$root"/tests/comedi/pci1713_model/{Kbuild,pci1713_model.c} "$model/"
make -C "$headers" M="$model" modules >"$model/build.log" 2>&1 || {
    cat "$model/build.log" >&2
    fail "the PCI-1713 model does not build"
}
if grep -i 'warning' "$model/build.log" >&2; then
    fail "the PCI-1713 model builds with warnings"
fi

# The card driver package (packaging/card-driver), built by DKMS as any DKMS package is, for the
# VM's kernel, which is not the one running here: from Debian's source package of that kernel's
# series, with a DKMS tree and a signing key of its own in the build folder, so the host's
# DKMS state is not touched. The guest installs the package with its own command too, and
# checks that the module it gets is this one.
source_package=linux-source-$(echo "$version" | cut -d. -f1,2)
if [[ ! -f /usr/src/$source_package.tar.xz ]]; then
    [[ $(id -u) -eq 0 ]] || fail "/usr/src/$source_package.tar.xz is missing: install $source_package (scripts/install-deps.sh as root)"
    say "installing $source_package"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$source_package" dkms >/dev/null ||
        fail "apt-get install $source_package failed"
fi
package_dir=$root/packaging/card-driver
card_driver=$dir/card-driver
mended=
if [[ $mode == test ]]; then
    name=$(sed -n 's/^PACKAGE_NAME="\(.*\)"$/\1/p' "$package_dir/dkms.conf")
    package_version=$(sed -n 's/^PACKAGE_VERSION="\(.*\)"$/\1/p' "$package_dir/dkms.conf")
    rm -rf "$card_driver"
    mkdir -p "$card_driver/tree" "$card_driver/source"
    cp -r "$package_dir" "$card_driver/source/$name-$package_version"
    own_dkms() {
        mok_signing_key=$card_driver/mok.key mok_certificate=$card_driver/mok.pub \
            dkms --dkmstree "$card_driver/tree" --sourcetree "$card_driver/source" "$@" >>"$card_driver/dkms.log" 2>&1
    }
    own_dkms add -m "$name" -v "$package_version" && own_dkms build -m "$name" -v "$package_version" -k "$version" || {
        cat "$card_driver/dkms.log" >&2
        fail "DKMS does not build the card driver package for $version"
    }
    mended=$card_driver/tree/$name/$package_version/$version/x86_64/module/adv_pci1710.ko
fi

# The initramfs: busybox, the modules and the init script; rebuilt only when one changes.
key=$(cat "$root/scripts/vm/init" /bin/busybox "$kernel/load" | sha256sum | cut -c1-16)
initramfs=$cache/initramfs-$package-$key.cpio.gz
if [[ ! -f $initramfs ]]; then
    say "building the initramfs"
    work=$(mktemp -d "$cache/initramfs.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work"/{bin,dev,proc,sys,host,results}
    cp /bin/busybox "$work/bin/"
    cp "$root/scripts/vm/init" "$work/init"
    cp -r "$kernel/modules" "$work/modules"
    cp "$kernel/load" "$work/modules/load"
    (cd "$work" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$work.gz"
    mv "$work.gz" "$initramfs"
    rm -rf "$work"
    trap - EXIT
fi
# Other checkouts share the cache and may boot another initramfs right now: only those unused
# for a day go (each run marks its own as used).
touch "$initramfs"
find "$cache" -maxdepth 1 -name 'initramfs-*.cpio.gz' -mmin +1440 -delete

# Each boot's job runs inside the VM; its output and exit code come back through a folder of
# its own.
results_of() { echo "$dir/vm-test${1:+-$1}"; }
boot() {
    local job=$1 seconds=$2 results qemu=0
    results=$(results_of "${job#test}")
    rm -rf "$results"
    mkdir -p "$results"
    printf 'exec /bin/bash %q %q %q %q %q %q %q >/run/results/guest.log 2>&1\n' "$root/scripts/vm/guest.sh" "$job" \
        "$dir/bin" "$model/pci1713_model.ko" "$tree" "$mended" "$package_dir" >"$results/job.sh"
    # TCG, not KVM: nested KVM hung at boot on the machines this was tried on. The emulated
    # e1000e network card, which no driver here claims, is what the guest binds adv_pci1710 to.
    timeout "$seconds" qemu-system-x86_64 -accel tcg -smp 2 -m 1024 -display none -no-reboot -nic none \
        -device e1000e -serial "file:$results/console.log" -monitor none \
        -kernel "$kernel/vmlinuz" -initrd "$initramfs" -append "console=ttyS0 quiet panic=-1" \
        -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
        -virtfs "local,path=$results,mount_tag=results,security_model=none" 2>"$results/qemu.log" || qemu=$?

    [[ -f $results/guest.log ]] && cat "$results/guest.log"
    if [[ ! -f $results/exit-code ]]; then
        tail -n 30 "$results/console.log" "$results/qemu.log" >&2 || true
        ((qemu == 124)) && fail "the VM did not finish within $seconds s"
        fail "the VM stopped before its job was done (qemu exit code $qemu)"
    fi
    local code
    code=$(cat "$results/exit-code")
    [[ $code == 0 ]] || fail "the $job step inside the VM failed (exit code $code)"
}
boot "$mode" "$limit"
if [[ $mode == test ]]; then
    # The hazard of the stock driver, shown once in a boot of its own: the device it oopses
    # stays hung until a reboot.
    boot oops 120
fi
say "$mode step passed on comedi_test, the PCI-1713 model and adv_pci1710 in $((SECONDS - started)) s (kernel $package)"
