#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), so that editors can
# open real windows without a screen. Display numbers start at 90: JUCE falls
# back to ":0" when DISPLAY is unset, and a headless test running beside this
# one must not find a server there that goes away under it.
set -euo pipefail

ready_file="$(mktemp)"
xvfb_pid=""
trap '[[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; }; rm -f "$ready_file"' EXIT

for display in $(seq 90 189); do
    [[ -e "/tmp/.X$display-lock" ]] && continue
    : >"$ready_file"
    # Xvfb writes the display number to fd 3 once it accepts clients, and
    # exits without writing it when another server holds the number.
    Xvfb ":$display" -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp 3>"$ready_file" 2>/dev/null &
    xvfb_pid=$!

    for _ in $(seq 200); do
        [[ -s "$ready_file" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done

    if [[ -s "$ready_file" ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        export DISPLAY=":$display"
        set +e
        "$@"
        exit $?
    fi

    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done

echo "no free X display for Xvfb" >&2
exit 1
