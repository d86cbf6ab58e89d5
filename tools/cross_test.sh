#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the core and its tests for other machines than this one and runs them there under
# qemu's user-mode emulation: arm64 (char unsigned, Advanced SIMD) and s390x (char unsigned,
# big-endian, no SIMD the compiler uses by default). Also replays the fuzz targets' seeds
# through a plain driver (PELMORA_BUILD_FUZZ_REPLAY).
#
#   tools/cross_test.sh [arm64] [s390x]     both when none is named
#
# Needs Debian's cross compilers (g++-aarch64-linux-gnu, g++-s390x-linux-gnu), qemu-user-static
# and GoogleTest's source (googletest); a target whose compiler or emulator is missing is
# skipped with a message saying so. Release builds, in build/cross-<arch>; GoogleTest is
# built for each target from /usr/src/googletest.
#
# The tests convert between UTF-8 and GBK with the target's iconv, whose converters are
# modules that the cross toolchain's C library does not ship. They come from the target's own
# C library package (libc6:<arch>), downloaded (not installed) with apt into build/cross-gconv
# once; where that fails the target is skipped with a message saying so.
set -eu

cd "$(dirname "$0")/.."
targets=${*:-arm64 s390x}
root=$(pwd)
gconv_root=$root/build/cross-gconv

# The target's C library package unpacked into $gconv_root/<arch>; apt reads the machine's own
# sources, with package lists of its own for the foreign architecture, so that nothing of the
# machine's apt or dpkg set-up changes.
fetch_gconv() {
    arch=$1
    [ -d "$gconv_root/$arch/usr/lib" ] && return 0
    apt_dir=$gconv_root/apt
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$gconv_root/debs"
    set -- -q -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
        -o APT::Architectures::="$arch" -o Acquire::Languages=none
    if [ ! -e "$apt_dir/lists/updated-$arch" ]; then
        apt-get "$@" update >"$gconv_root/apt-$arch.log" 2>&1 || return 1
        touch "$apt_dir/lists/updated-$arch"
    fi
    # The candidate first; a mirror that lacks it (seen with a security update for one
    # architecture) may still hold the release's own version.
    for version in "" $(apt-cache "$@" madison "libc6:$arch" 2>/dev/null | cut -d '|' -f 2); do
        (cd "$gconv_root/debs" && apt-get "$@" download "libc6:$arch${version:+=$version}") \
            >>"$gconv_root/apt-$arch.log" 2>&1 && break
    done
    ls "$gconv_root"/debs/libc6_*_"$arch".deb >/dev/null 2>&1 || return 1
    dpkg-deb -x "$gconv_root"/debs/libc6_*_"$arch".deb "$gconv_root/$arch"
}

failed=""
for arch in $targets; do
    case $arch in
    arm64) triplet=aarch64-linux-gnu processor=aarch64 qemu=qemu-aarch64-static ;;
    s390x) triplet=s390x-linux-gnu processor=s390x qemu=qemu-s390x-static ;;
    *)
        echo "usage: $0 [arm64] [s390x]" >&2
        exit 2
        ;;
    esac
    if ! command -v "$triplet-g++" >/dev/null || ! command -v "$triplet-gcc" >/dev/null; then
        echo "cross tests for $arch skipped: no $triplet-g++ (package g++-$triplet)"
        continue
    fi
    if ! command -v "$qemu" >/dev/null; then
        echo "cross tests for $arch skipped: no $qemu (package qemu-user-static)"
        continue
    fi
    if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
        echo "cross tests for $arch skipped: no GoogleTest source (package googletest)"
        continue
    fi
    if ! fetch_gconv "$arch"; then
        echo "cross tests for $arch skipped: the target's iconv modules (libc6:$arch) could" \
            "not be downloaded; see $gconv_root/apt-$arch.log"
        continue
    fi

    dir=build/cross-$arch
    mkdir -p "$dir"
    log=$dir/build.log
    sysroot=/usr/$triplet
    gtest_prefix=$root/$dir/googletest-install
    # The emulator finds the target's loader and libraries in the cross toolchain's tree.
    emulator="$qemu;-L;$sysroot"
    set -- -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SYSTEM_NAME=Linux \
        -DCMAKE_SYSTEM_PROCESSOR="$processor" -DCMAKE_C_COMPILER="$triplet-gcc" \
        -DCMAKE_CXX_COMPILER="$triplet-g++" -DCMAKE_FIND_ROOT_PATH="$gtest_prefix;$sysroot" \
        -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
        -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
    echo "cross tests for $arch: building (log in $log)"
    if ! {
        if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
            cmake -S /usr/src/googletest -B "$dir/googletest" "$@" -DBUILD_GMOCK=OFF \
                -DINSTALL_GTEST=ON -DCMAKE_INSTALL_PREFIX="$gtest_prefix" &&
                cmake --build "$dir/googletest" && cmake --install "$dir/googletest"
        fi &&
            cmake -S . -B "$dir" "$@" -DPELMORA_BUILD_UI=OFF -DPELMORA_BUILD_BENCHMARKS=OFF \
                -DPELMORA_BUILD_FUZZ_REPLAY=ON -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" &&
            cmake --build "$dir"
    } >"$log" 2>&1; then
        tail -n 30 "$log"
        echo "cross tests for $arch: the build failed; full log in $log" >&2
        failed="$failed $arch"
        continue
    fi
    # GCONV_PATH reaches the emulated program, whose C library then loads the target's modules.
    # The core's tests run as one process: started once per test, as CTest does, the emulator
    # takes most of the time loading.
    export GCONV_PATH="$gconv_root/$arch/usr/lib/$triplet/gconv"
    echo "cross tests for $arch: the core's tests"
    if ! "$qemu" -L "$sysroot" "$dir/tests/core/pelmora_core_tests" --gtest_brief=1; then
        failed="$failed $arch"
    fi
    echo "cross tests for $arch: the fuzz targets' seeds"
    if ! ctest --test-dir "$dir" -R '^fuzz_seeds_' --output-on-failure --parallel "$(nproc)" \
        --timeout 900; then
        failed="$failed $arch"
    fi
    unset GCONV_PATH
done

if [ -n "$failed" ]; then
    echo "cross tests failed for:$failed" >&2
    exit 1
fi
