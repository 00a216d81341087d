#!/usr/bin/env bash
# Every built plug-in binary must resolve all its symbols: a JUCE module part
# left out of the build (Debian's JUCE lacks the FLAC/Ogg sources) still links
# as a shared object and only fails once a host loads it.
# Usage: check_symbols_resolve.sh BINARY...
set -euo pipefail

status=0

for binary in "$@"; do
    if [[ ! -f "$binary" ]]; then
        echo "FAIL missing: $binary"
        status=1
        continue
    fi

    if ! report="$(ldd -r "$binary" 2>&1)"; then
        echo "FAIL ldd could not read $binary:"
        echo "$report"
        status=1
        continue
    fi

    problems="$(grep -E 'undefined symbol|not found' <<<"$report" || true)"

    if [[ -n "$problems" ]]; then
        echo "FAIL $binary:"
        echo "$problems"
        status=1
    else
        echo "ok   $binary"
    fi
done

exit "$status"
