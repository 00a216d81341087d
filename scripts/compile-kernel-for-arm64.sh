#!/usr/bin/env bash
# Compiles the network kernel for ARM64 with Clang, as Apple Silicon builds it:
# there it runs the portable path on the compiler's own vectors. A build check
# only, since nothing here runs ARM code. Needs clang and Debian's arm64 cross
# headers (scripts/install-deps.sh --with-tests installs them).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
clang="${1:-clang++}"
headers=/usr/aarch64-linux-gnu/include

if [[ ! -d "$headers/c++" ]]; then
    echo "no arm64 C++ headers in $headers (run scripts/install-deps.sh --with-tests)" >&2
    exit 1
fi
version="$(ls "$headers/c++" | sort -V | tail -n 1)"

objects="$(mktemp -d)"
trap 'rm -rf "$objects"' EXIT

for source in "$root"/neural/LstmKernel*.cpp; do
    "$clang" --target=aarch64-linux-gnu -std=c++17 -O2 \
        -Wall -Wextra -Wconversion -Wsign-conversion -Werror \
        -nostdinc++ -isystem "$headers/c++/$version" -isystem "$headers/c++/$version/aarch64-linux-gnu" \
        -isystem "$headers" -I "$root" \
        -c "$source" -o "$objects/$(basename "$source" .cpp).o"
done
echo "the network kernel compiles for ARM64"
