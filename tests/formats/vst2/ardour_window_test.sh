#!/usr/bin/env bash
# Debian's Ardour 7 in its window, as a user works: the plug-in's window opened
# from the mixer, the pointer resting on it (the window manager gives it the
# keyboard focus), then closed as its title-bar close button closes it, 30
# times in each format. Ardour, a GTK program, ends on any X error, so it must
# live through every close. ardour_window_test.sh VST2_MODULE VST3_BUNDLE
# WORK_DIR CLOSE_WINDOW_TOOL. Ardour's home and session live in WORK_DIR. Runs
# on a display of its own (Xvfb with twm), as it moves the pointer. Exits 77
# (skipped) when Ardour or xdotool is not installed.
set -euo pipefail
module="$1"
bundle="$2"
work="$3"
close_window="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
closes=${MODULIX_CLOSES:-30}
session=chorus-window

command -v ardour > /dev/null || { echo "ardour not installed"; exit 77; }
command -v xdotool > /dev/null || { echo "xdotool not installed"; exit 77; }

if [ -z "${MODULIX_ARDOUR_DISPLAY:-}" ]; then
    MODULIX_ARDOUR_DISPLAY=1 exec bash "$here/../../../tools/with-display.sh" bash "$0" "$@"
fi

# Ardour starts its Dummy engine at once, as last used, with the mixer showing,
# and takes the user for one who has run it before (no first-run wizard).
. "$here/ardour_home.sh"
prepare_ardour_home "$module" "$bundle" "$work" '    <Option name="try-autostart-engine" value="1"/>' '  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>'
touch "$HOME/.config/ardour7/.a7"

ardour7-lua "$here/ArdourWindowSession.lua" "$work/session" "$session" > "$work/session.log" 2>&1 \
    || { echo "the session was not made:"; tail -n 20 "$work/session.log"; exit 1; }
cat > "$work/session/instant.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <Main x="50" y="50" w="1348" h="713" current-tab="mixer"/>
</instant>
XML

ardour -n "$work/session/$session.ardour" > "$work/ardour.log" 2>&1 &
ardour_pid=$!
trap 'kill "$ardour_pid" 2> /dev/null || true' EXIT

fail() {
    echo "$1; the end of Ardour's log:"
    tail -n 20 "$work/ardour.log"
    exit 1
}

# Polls for up to 20 s until the command succeeds.
wait_for() {
    for _ in $(seq 200); do
        "$@" > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Prints the windows that xdotool search ARGS finds and fails when it finds
# none. xdotool reads each window's name, and when a window goes while it does
# (Ardour makes and drops windows, above all while it starts), the X error ends
# xdotool's search: such a search tells nothing and is made again.
search_windows() {
    local found status
    for _ in $(seq 50); do
        status=0
        found="$(xdotool search "$@" 2> "$work/xdotool.err")" || status=$?
        if [ ! -s "$work/xdotool.err" ]; then
            [ -z "$found" ] || echo "$found"
            return "$status"
        fi
    done
    echo "xdotool search $*: $(cat "$work/xdotool.err")" >&2
    return 2
}

ardour_window() {
    search_windows --name "^$session - Ardour\$" | head -n 1
}

# Ardour hides the window it closes and shows it again.
plugin_window() {
    search_windows --onlyvisible --name "Modulix QR7150 \\(by Velora\\)" | head -n 1
}

no_plugin_window() {
    local status=0
    search_windows --onlyvisible --name "Modulix QR7150 \\(by Velora\\)" > /dev/null || status=$?
    [ "$status" -eq 1 ]
}

# Opens the plug-in's window from its mixer strip (a double-click on the
# processor, at x in the main window), rests the pointer on it and closes it.
open_and_close() {
    local format="$1" x="$2" round="$3"
    xdotool mousemove --window "$main_window" "$x" 207 click --repeat 2 --delay 80 1
    wait_for plugin_window || fail "$format: the window did not open for close $round"
    local window
    window="$(plugin_window)"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 150)) $((Y + 250))
    sleep 0.5
    "$close_window" "$window"
    wait_for no_plugin_window || fail "$format: the window stayed open after close $round"
    sleep 0.3
    kill -0 "$ardour_pid" 2> /dev/null || fail "$format: Ardour ended at close $round"
}

wait_for ardour_window || fail "Ardour's window did not open"
main_window="$(ardour_window)"
sleep 3

# The processors of the strips "VST3" and "VST2", in the mixer's layout.
for format_and_x in VST3:331 VST2:441; do
    for round in $(seq "$closes"); do
        open_and_close "${format_and_x%:*}" "${format_and_x#*:}" "$round"
    done
    echo "${format_and_x%:*}: Ardour lived through $closes closes of the focused window"
done
