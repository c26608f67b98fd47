#!/usr/bin/env bash
# The static libraries the Windows build needs and Debian does not package for MinGW: libpng and
# libjpeg (the framework's image code; Debian's framework leaves its own copies out) and FFTW in single
# precision (the room's convolution). Each is built from Debian's own source package, with the
# options Debian builds it with for amd64, into PREFIX; a library already built from the same source
# version is kept, so a second run takes seconds.
# Usage: scripts/windows-deps.sh DIR      (sources in DIR/src, libraries and headers in DIR/prefix)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

deps=$(realpath -m "${1:?usage: scripts/windows-deps.sh DIR}")
src="$deps/src"
prefix="$deps/prefix"
mkdir -p "$src" "$prefix"

host=x86_64-w64-mingw32
jobs=$(nproc)
# Debian's optimisation level. Its hardening flags are left out: on MinGW the stack protector and
# _FORTIFY_SOURCE link GCC's libssp DLL, which a plug-in must not need beside it.
export CFLAGS="-O2 -Wa,-muse-unaligned-vector-move"
# The compilers of the POSIX-threads variant, as the rest of the Windows build uses; through ccache
# when there is one, so that a fresh clone's build of these libraries is quick too.
export CC=$host-gcc-posix CXX=$host-g++-posix
if command -v ccache > /dev/null; then
    export CC="ccache $CC" CXX="ccache $CXX" CCACHE_BASEDIR="$deps"
fi

# The newest version of a source package whose files the mirror serves (a security update's
# sources are sometimes announced before they can be fetched).
fetch() {
    local package=$1 version
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV | uniq); do
        if [ -f "$src/$package-$version.ready" ]; then
            echo "$version"
            return 0
        fi
        if (cd "$src" && apt-get source --download-only -qq "$package=$version" > /dev/null 2>&1); then
            local upstream=${version%-*}
            upstream=${upstream#*:}
            rm -rf "$src/$package-$version"
            (cd "$src" && dpkg-source -x -q "${package}_${version#*:}.dsc" "$package-$version" > /dev/null)
            touch "$src/$package-$version.ready"
            echo "$version"
            return 0
        fi
    done
    echo "windows-deps: no source of $package could be fetched (is there a deb-src entry?)" >&2
    return 1
}

# Builds one library unless the same version is already in PREFIX.
build() {
    local package=$1 how=$2 version
    version=$(fetch "$package")
    local stamp="$prefix/.$package-$version"
    if [ -f "$stamp" ]; then
        echo "windows-deps: $package $version already built"
        return 0
    fi
    echo "windows-deps: building $package $version for $host"
    local start=$SECONDS
    "$how" "$src/$package-$version" > "$deps/$package.log" 2>&1 || {
        tail -40 "$deps/$package.log" >&2
        echo "windows-deps: $package failed, log: $deps/$package.log" >&2
        return 1
    }
    rm -f "$prefix/.$package"-*
    touch "$stamp"
    echo "windows-deps: $package $version built in $((SECONDS - start)) s"
}

# Debian: plain configure (the SIMD paths libpng picks for amd64 by itself).
build_png() {
    cd "$1" &&
        ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static &&
        make -j"$jobs" &&
        make install
}

# Debian: CMake with WITH_SIMD=1 (NASM), and jpegint.h installed beside the public headers, as the
# framework's JPEG code reads the library's internal declarations. The Java wrapper and the TurboJPEG
# library are not needed.
# The framework includes jpeglib.h inside a namespace of its own and names the library's boolean
# there; on Windows, jconfig.h leaves that typedef out when windows.h has already given a global one
# (the same unsigned char), so the installed jconfig.h declares it always.
build_jpeg() {
    rm -rf "$1/build-mingw" &&
        cmake -S "$1" -B "$1/build-mingw" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
            -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
            -DWITH_SIMD=1 -DREQUIRE_SIMD=ON -DWITH_JAVA=0 -DWITH_TURBOJPEG=OFF &&
        cmake --build "$1/build-mingw" &&
        cmake --install "$1/build-mingw" &&
        cp "$1/jpegint.h" "$prefix/include/" &&
        sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
            "$prefix/include/jconfig.h" &&
        grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"
}

# Debian's single-precision build for amd64: --enable-single --enable-sse --enable-avx. Its threads,
# OpenMP and MPI libraries are separate libraries the plug-in does not use. MinGW's C library has no
# aligned malloc that FFTW's configure recognises: FFTW aligns its own (--with-our-malloc).
build_fftw() {
    cd "$1" &&
        ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static --disable-fortran --disable-doc \
            --enable-single --enable-sse --enable-avx --with-our-malloc &&
        make -j"$jobs" &&
        make install
}

build libpng1.6 build_png
build libjpeg-turbo build_jpeg
build fftw3 build_fftw
