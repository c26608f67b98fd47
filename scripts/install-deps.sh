#!/usr/bin/env bash
# Installs the Debian packages that building and testing Wexla need, if any are missing.
# Non-interactive; uses sudo when not run as root.
# Usage: scripts/install-deps.sh [windows]   (windows: also what the Windows cross-build and its
#                                             tests under Wine need, and Debian's source entries)
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache
    juce-modules-source juce-tools
    libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libxcomposite-dev libfreetype-dev libfontconfig1-dev
    # XTest: the host tool's play-window makes real pointer and key events with it.
    libxtst-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libzita-convolver-dev libfftw3-dev
    xvfb xauth
    clang libclang-rt-dev llvm
    # Debian's Ardour 7: the Ardour test drives its headless Lua interpreter and session exporter.
    ardour
    # The recorded guiro the click bank is measured against: FluidSynth plays the General MIDI
    # sound font's guiro notes for the click generator's tests and report.
    fluidsynth fluid-soundfont-gm
    # dpkg-shlibdeps for the Debian package's dependencies, dpkg-source for the Windows build's
    # libraries (scripts/package.sh, scripts/windows-deps.sh).
    dpkg-dev
)

# The MinGW-w64 cross-compilers and zlib for them, Wine to run what they build, NASM for libjpeg's
# vector code, unzip to check the Windows package.
windows_packages=(mingw-w64 libz-mingw-w64-dev wine wine64 nasm unzip)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

if [ "${1:-}" = windows ]; then
    packages+=("${windows_packages[@]}")
    # The libraries Debian does not package for MinGW are built from its own source packages.
    if ! grep -rqs "^Types: deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "Adding Debian's source package entries: /etc/apt/sources.list.d/wexla-deb-src.sources"
        sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | sed 's/^Types: deb$/Types: deb-src/' \
            | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/wexla-deb-src.sources > /dev/null
        if [ ! -s /etc/apt/sources.list.d/wexla-deb-src.sources ]; then
            sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/wexla-deb-src.list > /dev/null
            "${sudo_cmd[@]}" rm -f /etc/apt/sources.list.d/wexla-deb-src.sources
        fi
        "${sudo_cmd[@]}" apt-get update -qq
    fi
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
