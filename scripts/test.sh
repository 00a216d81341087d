#!/usr/bin/env bash
# Builds and runs the whole test suite: a Release build with every test
# (unit tests and the built plug-ins in real hosts), then the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" --with-tests

export CCACHE_DIR="${CCACHE_DIR:-$root/build/ccache}"
export CCACHE_BASEDIR="$root"

echo "== Release build and full test suite"
cmake -S "$root" -B "$root/build/test-release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/test-release" --parallel "$jobs"
ctest --test-dir "$root/build/test-release" --output-on-failure --parallel "$jobs"

echo "== Unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build/test-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCORVANE_SANITIZE=ON
cmake --build "$root/build/test-sanitize" --parallel "$jobs" --target scorvane_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build/test-sanitize" --output-on-failure --parallel "$jobs" -L unit
