#!/usr/bin/env bash
# Starts the local print server and gives it the PDF printer that the printing tests print on.
# Needs root; without it, or without the packages, it says why and leaves the tests to skip
# (under CI=true they fail instead).
set -uo pipefail
queue=${KESTROVA_PDF_QUEUE:-Kestrova_PDF}

if [[ $(id -u) -ne 0 ]]; then
    echo "start-cups.sh: not root, the CUPS printing tests will skip unless a server is running" >&2
    exit 0
fi
if ! command -v cupsd >/dev/null || [[ ! -x /usr/lib/cups/backend/cups-pdf ]]; then
    echo "start-cups.sh: cups or printer-driver-cups-pdf is missing, the CUPS printing tests will skip" >&2
    exit 0
fi

running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

if ! running; then
    mkdir -p /run/cups
    cupsd || {
        echo "start-cups.sh: cupsd did not start, the CUPS printing tests will skip" >&2
        exit 0
    }
    for _ in $(seq 50); do
        running && break
        sleep 0.1
    done
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
    # CUPS warns that printer drivers are deprecated; cups-pdf has no driverless form yet.
    lpadmin -p "$queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
        echo "start-cups.sh: could not add the queue $queue" >&2
fi
