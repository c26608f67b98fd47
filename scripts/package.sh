#!/usr/bin/env bash
# Makes the packages for users in dist/:
#   Wexla-<version>-linux-x86_64.deb      installs system-wide: /usr/lib/vst3, /usr/lib/lv2, /usr/bin
#   Wexla-<version>-linux-x86_64.tar.gz   the same files, to copy by hand
#   Wexla-<version>-windows-x86_64.zip    Wexla.vst3 for Windows and a read-me
# Usage: scripts/package.sh [linux|windows ...]   (both when none is named)
# The Linux packages hold what the Release build beside them was built from, stripped.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"
mkdir -p dist

package_linux() {
    scripts/install-deps.sh
    # The folder and settings of scripts/build.sh, so that either reuses what the other built; or a
    # Release build folder already set up, named by WEXLA_LINUX_BUILD_DIR (CI packs its test build).
    local build_dir=${WEXLA_LINUX_BUILD_DIR:-build-release}
    [ -n "${WEXLA_LINUX_BUILD_DIR:-}" ] ||
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWEXLA_BUILD_TESTS=ON -DWEXLA_TOOLS="host" > /dev/null
    cmake --build "$build_dir" --target Wexla_VST3 Wexla_LV2 Wexla_Standalone wexla-host
    (cd "$build_dir" && cpack -G DEB && cpack -G TGZ)
}

package_windows() {
    scripts/build-windows.sh
    (cd build-windows && cpack -G ZIP)
}

jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(linux windows)
for job in "${jobs[@]}"; do
    case "$job" in
        linux) package_linux ;;
        windows) package_windows ;;
        *) echo "unknown package: $job (linux or windows)" >&2; exit 2 ;;
    esac
done
ls -l dist
