#!/usr/bin/env bash
# Cross-builds Wexla for 64-bit Windows with Debian's MinGW-w64: the VST3 bundle and the host tool,
# in build-windows/ (Wexla_artefacts/Release/VST3/Wexla.vst3 and wexla-host.exe).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows

build_dir=build-windows
scripts/windows-deps.sh "$build_dir/deps"

export CCACHE_BASEDIR="$PWD"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DWEXLA_WINDOWS_PREFIX="$PWD/$build_dir/deps/prefix" \
    -DJUCE_DIR="$(dirname "$(dpkg -L juce-modules-source | grep -m1 '/JUCEConfig.cmake$')")" \
    -DWEXLA_BUILD_TESTS=OFF -DWEXLA_TOOLS=host > /dev/null
start=$SECONDS
cmake --build "$build_dir" --target Wexla_VST3 wexla-host
echo "== Windows build: $((SECONDS - start)) s"
echo "Built: $build_dir/Wexla_artefacts/Release/VST3/Wexla.vst3 and $build_dir/wexla-host.exe"
