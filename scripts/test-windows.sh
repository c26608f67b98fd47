#!/usr/bin/env bash
# The Windows build, proven under Wine: builds it (scripts/build-windows.sh), then runs the Windows
# tests of the plain Linux build (build/, as scripts/test.sh makes it), which compare the two builds'
# reports, renders, saved states and editor pictures and read the plug-in's DLL imports; then makes
# the packages (scripts/package.sh) and checks them: the Debian package installed into and removed
# from a scratch root, the Windows zip unpacked and its VST3 loaded under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

timed() {
    local what=$1 start=$SECONDS
    shift
    "$@"
    echo "== $what: $((SECONDS - start)) s"
}

timed "Windows build with its libraries" scripts/build-windows.sh

export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWEXLA_BUILD_TESTS=ON -DWEXLA_WINDOWS_BUILD_DIR="$PWD/build-windows" > /dev/null
timed "Windows tests build" cmake --build build --target wexla_windows_tests

# Wine's own folder for these runs, made before the tests so that none of them waits for it.
export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
with_display() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x800x24" "$@"
    else
        "$@"
    fi
}
timed "Wine set-up" with_display wineboot --init
timed "Windows tests" with_display ctest --test-dir build --output-on-failure -L "^windows$"

timed "packages" env WEXLA_LINUX_BUILD_DIR=build scripts/package.sh
timed "package tests" with_display scripts/test-packages.sh
