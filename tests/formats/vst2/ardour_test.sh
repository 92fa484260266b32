#!/usr/bin/env bash
# Loads the built VST2 module and VST3 bundle into Debian's Ardour 7 through its
# headless Lua session runner: ardour_test.sh VST2_MODULE VST3_BUNDLE WORK_DIR.
# Ardour's home, plug-in folders and session all live in WORK_DIR. Exits 77
# (skipped) when Ardour is not installed.
set -euo pipefail
module="$1"
bundle="$2"
work="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

command -v ardour7-lua > /dev/null || { echo "ardour7-lua not installed"; exit 77; }

# JUCE connects to the X server; without one of our own it would try :0,
# which may belong to someone else and go away mid-run.
if [ -z "${DISPLAY:-}" ]; then
    exec bash "$here/../../../tools/with-display.sh" bash "$0" "$@"
fi

. "$here/ardour_home.sh"
prepare_ardour_home "$module" "$bundle" "$work"

status=0
ardour7-lua "$here/ArdourSession.lua" "$work/session" > "$work/ardour.log" 2>&1 || status=$?
grep -E "loaded|processed|restored|PASSED" "$work/ardour.log" || true

if [ "$status" -ne 0 ] || ! grep -q "ARDOUR CHECK PASSED" "$work/ardour.log"; then
    echo "Ardour exited with $status; the end of its log:"
    tail -n 40 "$work/ardour.log"
    exit 1
fi
