#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), so that editors can
# open real windows without a screen. Display numbers start at 90: JUCE falls
# back to ":0" when DISPLAY is unset, and a headless test running beside this
# one must not find a server there that goes away under it.
set -euo pipefail

xvfb_pid=""
trap '[[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; }' EXIT

# Runs started side by side (ctest -j) take turns to pick and start a server,
# so two of them never try the same number and take each other's server.
exec 9> "${TMPDIR:-/tmp}/scorvane-xvfb-start.lock"
flock 9

for display in $(seq 90 189); do
    [[ -e "/tmp/.X$display-lock" ]] && continue
    Xvfb ":$display" -screen 0 1024x1280x24 -nolisten tcp 2>/dev/null 9>&- &
    xvfb_pid=$!

    # Ready once its socket exists; gone if another run took the number first.
    for _ in $(seq 100); do
        [[ -S "/tmp/.X11-unix/X$display" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done

    if kill -0 "$xvfb_pid" 2>/dev/null && [[ -S "/tmp/.X11-unix/X$display" ]]; then
        export DISPLAY=":$display"
        flock -u 9
        exec 9>&-
        set +e
        "$@"
        exit $?
    fi

    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done

echo "no free X display for Xvfb" >&2
exit 1
