#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrova on the stand-in driver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" Release
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display to show the window on: start it from a desktop session, or run: xvfb-run -a $0" >&2
    exit 1
fi
exec "$root/build/release/bin/kestrova"
