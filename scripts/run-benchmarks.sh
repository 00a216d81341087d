#!/usr/bin/env bash
# Builds the benchmarks in Release (own build directory, portable flags as
# shipped) and runs them: the network step for every instruction-set path and
# the Eigen reference, two channels, and loading a model document, followed
# by a summary. The machine may be shared, so each benchmark is repeated and
# the summary uses the fastest repetition. Extra arguments go to the program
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
