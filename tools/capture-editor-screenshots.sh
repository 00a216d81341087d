#!/usr/bin/env bash
# Writes the README's pictures of the editor: the built VST3 hosted in a real
# window on a virtual X display, read back from the X server at 926 x 1200,
# 463 x 600 (the first size) and 309 x 400 (the smallest), into docs/. Needs a Release build with the host tests (the
# default of scripts/test.sh's build, or build/rel).
# Usage: tools/capture-editor-screenshots.sh [build folder]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/rel}"
host_tests="$(find "$build/tests/host" -type f -name scorvane_vst3_host_tests -perm -u+x | head -n1)"
[[ -n "$host_tests" ]] || { echo "no scorvane_vst3_host_tests under $build: build it first" >&2; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

HOME="$home" SCORVANE_SCREENSHOT_FOLDER="$root/docs" \
    "$root/tests/host/scripts/run_with_xvfb.sh" "$host_tests" \
    --gtest_filter='HostedVst3Editor.showsTheBackgroundOnScreenAtEverySize'
ls -l "$root/docs"/editor-*.png
