# Sourced by the Ardour tests: prepare_ardour_home MODULE BUNDLE WORK_DIR
# [OPTIONS_XML [ELEMENTS_XML]] gives Ardour a home of its own in WORK_DIR/home
# (exported as HOME) that holds copies of the built VST2 module and VST3
# bundle, a configuration that finds them beside the Dummy backend (with
# OPTIONS_XML among its options and ELEMENTS_XML after them), and a plug-in
# cache that Ardour's own scanners filled.
prepare_ardour_home() {
    local module="$1" bundle="$2" work="$3" options="${4:-}" elements="${5:-}"

    rm -rf "$work"
    export HOME="$work/home"
    mkdir -p "$HOME/.vst" "$HOME/.vst3" "$HOME/.config/ardour7"
    cp "$module" "$HOME/.vst/"
    cp -r "$bundle" "$HOME/.vst3/"
    # Ardour trusts a cache entry only when it is newer, to the second, than the
    # plug-in file; copied and scanned in the same second, the entry would be
    # ignored. The copies are therefore dated back.
    find "$HOME/.vst" "$HOME/.vst3" -exec touch -m -d "1 hour ago" {} +

    cat > "$HOME/.config/ardour7/config" <<CONFIG
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="use-lxvst" value="1"/>
    <Option name="use-vst3" value="1"/>
    <Option name="plugin-path-lxvst" value="$HOME/.vst"/>
$options
  </Config>
$elements
</Ardour>
CONFIG

    # The session runner reads Ardour's plug-in cache only; its scanners fill it,
    # as Ardour's own plug-in manager does.
    local scanners=/usr/lib/ardour7
    LD_LIBRARY_PATH="$scanners" "$scanners/ardour-vst-scanner" -f "$HOME/.vst/$(basename "$module")"
    LD_LIBRARY_PATH="$scanners" "$scanners/ardour-vst3-scanner" -f "$HOME/.vst3/$(basename "$bundle")"
}
