#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests), and starts Kestrova on the
# stand-in driver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Before the build, which takes minutes; after the packages, so that xvfb-run is there to use.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display to show the window on: start it from a desktop session, or run: xvfb-run -a $0" >&2
    exit 1
fi
"$root/scripts/build.sh" Release kestrova_programs
exec "$root/build/release/bin/kestrova"
