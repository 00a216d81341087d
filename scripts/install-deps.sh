#!/usr/bin/env bash
# Installs what building and testing Scorvane needs on Debian 12. Idempotent:
# does nothing (not even a package-list update) when everything is present.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source lv2-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev
    libxrandr-dev libxrender-dev
    nlohmann-json3-dev libeigen3-dev libxsimd-dev
)

if [[ "${1:-}" == "--with-tests" ]]; then
    packages+=(libgtest-dev libbenchmark-dev liblilv-dev lilv-utils jalv jackd2
               clang libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross
               libclang-rt-14-dev  # clang's sanitizer and libFuzzer runtimes (tests/fuzz)
               xvfb x11-apps x11-utils  # an X server for the editor's host tests, xwd, xwininfo
               fonts-dejavu-core fonts-droid-fallback)  # Cyrillic, Greek and Japanese for the preset names' tests
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if (( ${#missing[@]} == 0 )); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
