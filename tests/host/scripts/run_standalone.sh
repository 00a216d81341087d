#!/usr/bin/env bash
# Starts the Standalone app on the current X display and checks that it opens
# its window with the editor inside (the editor's size setting reaches its
# file 3 s after it opens), then quits it.
# Usage: run_standalone.sh <Standalone binary>
set -euo pipefail

app="$1"
work="$(mktemp -d)"
export HOME="$work/home" SCORVANE_SETTINGS_FOLDER="$work/settings"
mkdir -p "$HOME" "$SCORVANE_SETTINGS_FOLDER"

"$app" >"$work/log" 2>&1 &
app_pid=$!
trap 'kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

settings="$SCORVANE_SETTINGS_FOLDER/Scorvane.settings"
# Generous: on a loaded machine the app may take many seconds to start.
for _ in $(seq 300); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Scorvane"' && grep -q 'sizeRatio' "$settings" 2>/dev/null; then
        break
    fi
    kill -0 "$app_pid" 2>/dev/null || { echo "the Standalone app quit:"; cat "$work/log"; exit 1; }
    sleep 0.1
done

xwininfo -root -tree | grep '"Scorvane"' || { echo "no Scorvane window on $DISPLAY"; exit 1; }
grep -q 'name="sizeRatio" val="0.5"' "$settings" || { echo "the editor did not open:"; cat "$settings" 2>/dev/null; exit 1; }

# Still running a moment later: it did not crash while drawing.
sleep 1
kill -0 "$app_pid" 2>/dev/null || { echo "the Standalone app crashed:"; cat "$work/log"; exit 1; }
echo "the Standalone app shows its editor"
exit 0
