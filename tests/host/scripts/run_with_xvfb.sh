#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb on the first free
# display number), so that editors can open real windows without a screen.
set -euo pipefail

display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT

# Xvfb writes its display number once it accepts clients.
for _ in $(seq 100); do
    [[ -s "$display_file" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
[[ -s "$display_file" ]] || { echo "Xvfb did not report a display" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$display_file")"
set +e
"$@"
exit $?
