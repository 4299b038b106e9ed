# shellcheck shell=bash disable=SC2154,SC2034 # the variables are guest.sh's, and so are its uses
# The card driver package (packaging/card-driver) installed, used and removed in the virtual
# machine as a user does it, by its own command: the folders it writes (/usr/src, DKMS's tree
# and settings, the kernel's modules) are made writable by overlays on the read-only root for each install.
# Sourced by scripts/vm/guest.sh after the stock adv_pci1710 is unloaded; uses its package,
# mended, run, failed, new_oopses, bind_card and board_info_oopses.
kernel=$(uname -r)
series=$(echo "$kernel" | cut -d. -f1,2)
stock=/lib/modules/$kernel/kernel/drivers/comedi/drivers/adv_pci1710.ko
ours=/lib/modules/$kernel/updates/dkms/adv_pci1710.ko
modprobe overlay || exit 1
layers=/run/tmp/layers
written=(/usr/src /usr/share /var/lib/dkms "/lib/modules/$kernel")
writable() {
    local dir layer
    for dir in "${written[@]}"; do
        layer=$layers/${dir//\//_}
        mkdir -p "$layer/upper" "$layer/work"
        mount -t overlay overlay -o "lowerdir=$dir,upperdir=$layer/upper,workdir=$layer/work" "$dir" || exit 1
    done
}
as_before() {
    umount "${written[@]}" && rm -rf "$layers"
}
# Nothing of the package is left: DKMS knows none, its files are gone, modprobe finds
# the stock module.
untouched() {
    [[ -z $(dkms status -m kestrova-pci1710) ]] || failed "$1: DKMS still lists the package"
    [[ ! -e /usr/src/kestrova-pci1710-1 && ! -e /usr/share/dkms/modules_to_force_install/kestrova-pci1710 ]] ||
        failed "$1: a file of the package is left"
    [[ $(modinfo -n adv_pci1710) == "$stock" ]] || failed "$1: modinfo names $(modinfo -n adv_pci1710)"
}

# Kernel sources that the patch does not fit, each in the place of the series' own: one line,
# and nothing installed.
sources=/run/tmp/sources
mkdir -p "$sources/linux-source-$series/drivers/comedi/drivers"
(cd "$sources/linux-source-$series/drivers/comedi/drivers" && "$package/prepare-source.sh" "$kernel") || exit 1
for source in 'an already mended' another; do
    writable
    driver=$sources/linux-source-$series/drivers/comedi/drivers/adv_pci1710.c
    if [[ $source == another ]]; then
        # A line that the patch's context holds, as another kernel version may have it.
        patch -R -s -p4 -d "$sources/linux-source-$series/drivers/comedi/drivers" <"$package/pci1710-continuous-lists.patch" &&
            sed -i 's/^\t\tlast_aref = aref;$/\t\tlast_aref = aref;\t\/* another version *\//' "$driver" || exit 1
    fi
    tar -cJf "/usr/src/linux-source-$series.tar.xz" -C "$sources" "linux-source-$series"
    said=$("$package/install.sh" 2>&1)
    code=$?
    if [[ $code != 1 || $(grep -c . <<<"$said") != 1 || $said != *"the patch does not apply"* ]]; then
        failed "install.sh on a $source source: exit $code, said: $said"
    fi
    echo "install.sh on $source source: $said"
    untouched "install.sh on $source source"
    as_before
done

# The package installed: the module that modprobe finds and loads is the one it built, the same
# as plain DKMS built for this kernel on the host.
writable
"$package/install.sh" || failed "install.sh failed"
if [[ $(modinfo -n adv_pci1710) != "$ours" ]]; then
    # The stock module in its place would hang the VM at comedi_board_info below.
    failed "after install.sh modinfo names $(modinfo -n adv_pci1710)"
    return
fi
[[ $(modinfo -F srcversion "$ours") == $(modinfo -F srcversion "$mended") ]] ||
    failed "install.sh installed another module than DKMS built on the host"
# The kernel marks a module built outside its tree (O): the stock one has no such mark.
built_outside() { [[ $(cat /sys/module/adv_pci1710/taint) == *O* ]]; }
bind_card || exit 1
built_outside || failed "the module loaded is not the one install.sh installed"
export KESTROVA_CARD=$card
filter=(--gtest_filter='MendedDriver*')
run comedi_kernel_driver_test
# comedilib's own tool, which oopses the stock driver (guest.sh oops), runs.
board_info_oopses
case $? in
0) failed "comedi_board_info $card oopsed the mended driver" ;;
1) ((board_info_status == 0)) || failed "comedi_board_info $card failed on the mended driver" ;;
2) failed "comedi_board_info $card did not end on the mended driver" ;;
esac
new_oopses && failed "the mended driver oopsed"

# Removed while loaded and unused: the stock module is loaded again in its place.
"$package/install.sh" --remove || failed "install.sh --remove failed"
untouched "install.sh --remove"
[[ -d /sys/module/adv_pci1710 ]] && ! built_outside ||
    failed "after install.sh --remove the stock module is not loaded in place of the mended one"
modprobe -r adv_pci1710
as_before
