#!/usr/bin/env bash
# Builds and runs the whole test suite: a Release build with every test
# (unit tests and the built plug-ins in real hosts), the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, the race tests under
# ThreadSanitizer, and each fuzz target for a bounded time (Clang's libFuzzer
# with ASan and UBSan). Each sanitizer build has its own build directory and
# builds only the targets it runs.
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
cmake --build "$root/build/test-sanitize" --parallel "$jobs" --target scorvane_unit_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build/test-sanitize" --output-on-failure --parallel "$jobs" -L unit

echo "== Race tests under ThreadSanitizer"
cmake -S "$root" -B "$root/build/test-thread-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCORVANE_THREAD_SANITIZE=ON
cmake --build "$root/build/test-thread-sanitize" --parallel "$jobs" --target scorvane_race_tests
ctest --test-dir "$root/build/test-thread-sanitize" --output-on-failure -L race

echo "== Fuzz targets (libFuzzer, ASan + UBSan), ${SCORVANE_FUZZ_SECONDS:-60} s each"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/test-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSCORVANE_FUZZ=ON -DSCORVANE_BUILD_TESTS=OFF -DSCORVANE_FUZZ_SECONDS="${SCORVANE_FUZZ_SECONDS:-60}"
cmake --build "$root/build/test-fuzz" --parallel "$jobs" --target scorvane_fuzz_targets
ctest --test-dir "$root/build/test-fuzz" --output-on-failure --parallel "$jobs" -L fuzz
