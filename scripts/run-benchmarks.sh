#!/usr/bin/env bash
# Builds the benchmarks in Release (own build directory, portable flags as
# shipped) and runs them: first the machine's own figures (core clock,
# multiply-add rates), then the network step for every instruction-set path
# and the Eigen reference, two channels, the whole chain, creating and
# preparing instances, followed by a summary against the measured floors.
# The machine may be shared, so each benchmark is repeated and the summary
# uses the fastest repetition; pin it to a quiet core for steadier figures
# (taskset -c N). Extra arguments go to the program
# (e.g. --benchmark_filter=NetworkStep).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/benchmarks"

"$root/scripts/install-deps.sh" --with-tests

export CCACHE_DIR="${CCACHE_DIR:-$root/build/ccache}"
export CCACHE_BASEDIR="$root"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSCORVANE_BUILD_BENCHMARKS=ON -DSCORVANE_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target scorvane_benchmarks

"$build/benchmarks/scorvane_benchmarks" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
