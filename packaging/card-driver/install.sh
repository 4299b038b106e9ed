#!/usr/bin/env bash
# Installs the mended adv_pci1710 (the kernel's own driver of the PCI-1713 with our patch) as a
# DKMS package, so that it takes precedence over the stock module and is rebuilt for each new
# kernel; --remove takes it away again and the stock module is used as before. As root:
#   install.sh [-k KERNEL_VERSION]            (default: the running kernel)
#   install.sh --remove
# Before anything changes, the patch is tried on the driver of the kernel's own source package:
# where it does not apply exactly, the install stops with one line and changes nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=$(sed -n 's/^PACKAGE_NAME="\(.*\)"$/\1/p' "$here/dkms.conf")
version=$(sed -n 's/^PACKAGE_VERSION="\(.*\)"$/\1/p' "$here/dkms.conf")
module=adv_pci1710
# DKMS keeps a module of the kernel's own whose version matches, and neither has one: this file
# has it put ours in its place all the same, now and for each new kernel.
forced=/usr/share/dkms/modules_to_force_install/$name
say() { echo "card driver: $*"; }
fail() {
    echo "card driver: $*" >&2
    exit 1
}
usage() { fail "usage: $0 [-k KERNEL_VERSION] | --remove"; }

remove=false
kernel=$(uname -r)
while (($#)); do
    case $1 in
    --remove) remove=true ;;
    -k)
        (($# > 1)) || usage
        kernel=$2
        shift
        ;;
    *) usage ;;
    esac
    shift
done
[[ $(id -u) -eq 0 ]] || fail "run it as root (sudo $0)"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# dkms is quiet here; its own words are shown where it fails.
log=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$log" "$work"' EXIT
dkms_quietly() { dkms "$@" >>"$log" 2>&1 || { cat "$log" >&2 && fail "dkms $1 failed"; }; }
registered() { command -v dkms >/dev/null && [[ -n $(dkms status -m "$name" -v "$version" 2>/dev/null) ]]; }

# Loads the module that modprobe now finds, where the running kernel has the old one loaded and
# no program holds the card; says which file is in use.
reload() {
    [[ $kernel == $(uname -r) ]] || return 0
    if [[ -d /sys/module/$module ]]; then
        if modprobe -r "$module" 2>/dev/null; then
            modprobe "$module" || fail "modprobe $module failed (see dmesg)"
        else
            say "$module is in use: the change takes effect once no program holds the card" \
                "(then: modprobe -r $module && modprobe $module) or at the next start"
        fi
    fi
}

if $remove; then
    registered || fail "the mended $module is not installed"
    dkms_quietly remove -m "$name" -v "$version" --all
    rm -rf "/usr/src/$name-$version" "$forced"
    reload
    say "removed; modinfo $module: $(modinfo -k "$kernel" -n "$module" 2>/dev/null || echo 'no module')"
    exit 0
fi

series=$(echo "$kernel" | cut -d. -f1,2)
source_package=linux-source-$series
tarball=/usr/src/$source_package.tar.xz
export DEBIAN_FRONTEND=noninteractive
# The patch is tried first, on the source package as it is installed or, if it is not, on a
# fetched copy that nothing installs yet.
if [[ ! -f $tarball ]]; then
    say "fetching $source_package (about 140 MB) to try the patch on"
    (cd "$work" && apt-get download "$source_package" >"$log" 2>&1) || {
        cat "$log" >&2
        fail "apt-get download $source_package failed"
    }
    source_deb=$(echo "$work"/"$source_package"_*.deb)
    dpkg-deb --fsys-tarfile "$source_deb" | tar -xO "./usr/src/$source_package.tar.xz" >"$work/source.tar.xz"
    tarball=$work/source.tar.xz
fi
mkdir "$work/try"
(cd "$work/try" && "$here/prepare-source.sh" "$kernel" "$tarball" 2>&1) | sed 's/^prepare-source.sh: //' >"$log" ||
    fail "not installed: $(cat "$log")"

needed=()
installed dkms || needed+=(dkms)
installed "linux-headers-$kernel" || needed+=("linux-headers-$kernel")
installed "$source_package" || needed+=("${source_deb:-$source_package}")
if ((${#needed[@]})); then
    say "installing ${needed[*]##*/}"
    apt-get install -y -qq --no-install-recommends "${needed[@]}" >"$log" 2>&1 || {
        cat "$log" >&2
        fail "apt-get install failed"
    }
fi

# A package registered before (another kernel, or an older copy of these files) is replaced.
if registered; then
    dkms_quietly remove -m "$name" -v "$version" --all
fi
rm -rf "/usr/src/$name-$version"
mkdir -p "/usr/src/$name-$version"
cp "$here"/{dkms.conf,Kbuild,prepare-source.sh,pci1710-continuous-lists.patch} "/usr/src/$name-$version/"
mkdir -p "$(dirname "$forced")"
echo "${name}_version-override" >"$forced"
dkms_quietly add -m "$name" -v "$version"
dkms_quietly install -m "$name" -v "$version" -k "$kernel"
in_use=$(modinfo -k "$kernel" -n "$module")
[[ $in_use == */updates/dkms/* ]] || fail "DKMS did not install the module: modinfo names $in_use (dkms status)"
reload
say "installed for $kernel; modinfo $module: $in_use"
# Where Secure Boot is on, only a signed module loads: DKMS signed this one with its own key.
secure_boot=$(od -An -tu1 -j4 -N1 /sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c 2>/dev/null || true)
if [[ ${secure_boot// /} == 1 ]]; then
    say "Secure Boot is on: enrol DKMS's key once (mokutil --import /var/lib/dkms/mok.pub," \
        "then reboot and choose \"Enroll MOK\"), or the kernel refuses the module"
fi
