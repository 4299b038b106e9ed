#!/bin/sh
# Extracts the kernel's adv_pci1710 driver (and the header beside it) from Debian's source
# package of the kernel's series into the current folder and patches it. The package's DKMS
# build runs it first; install.sh runs it in a scratch folder before anything is installed.
# Fails in one line, leaving no driver file, where the source is missing or the patch does not
# apply exactly (another version of the file, or one already mended).
#   prepare-source.sh KERNEL_VERSION [SOURCE_TARBALL]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kernel=$1
series=$(echo "$kernel" | cut -d. -f1,2)
tarball=${2:-/usr/src/linux-source-$series.tar.xz}
fail() {
    echo "prepare-source.sh: $*" >&2
    rm -rf adv_pci1710.c amcc_s5933.h drivers
    exit 1
}
[ -f "$tarball" ] || fail "$tarball is missing: install linux-source-$series"
top=linux-source-$series
# The tarball is read only as far as the two files (--occurrence), not to its end.
tar -xJf "$tarball" --occurrence=1 --strip-components=1 "$top/drivers/comedi/drivers/adv_pci1710.c" \
    "$top/drivers/comedi/drivers/amcc_s5933.h" 2>/dev/null ||
    fail "$tarball holds no $top/drivers/comedi/drivers/adv_pci1710.c"
patch -p1 --forward --batch --fuzz=0 --silent --no-backup-if-mismatch -r - \
    <"$here/pci1710-continuous-lists.patch" >/dev/null 2>&1 ||
    fail "the patch does not apply to adv_pci1710.c of $top (another version of the driver, or one already mended)"
mv drivers/comedi/drivers/adv_pci1710.c drivers/comedi/drivers/amcc_s5933.h .
rm -rf drivers
