#!/usr/bin/env bash
# Builds Scorvane in Release, installs the VST3 into ~/.vst3 and the LV2 into
# ~/.lv2, then starts the Standalone app when a display is available.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSCORVANE_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"

artefacts="$build/Scorvane_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Scorvane.vst3" "$HOME/.lv2/Scorvane.lv2"
cp -r "$artefacts/VST3/Scorvane.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Scorvane.lv2" "$HOME/.lv2/"

echo "Installed:"
echo "  VST3: $HOME/.vst3/Scorvane.vst3"
echo "  LV2:  $HOME/.lv2/Scorvane.lv2"
echo "  Standalone: $artefacts/Standalone/Scorvane"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$artefacts/Standalone/Scorvane"
else
    echo "No display: start the Standalone app later with"
    echo "  $artefacts/Standalone/Scorvane"
fi
