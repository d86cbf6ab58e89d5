#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up a Debian 13 or Debian 12 machine for Pelmora, builds it, and starts it or runs every
# test, or makes its Debian package.
#
#   tools/dev.sh run      install what is missing, build, start pelmora
#   tools/dev.sh test     install what is missing, build, run every test (the package's too)
#   tools/dev.sh package  install what is missing, build build/package/pelmora_<version>_<arch>.deb
#
# Run as root from anywhere inside a clone. Only packages that are not installed yet are
# installed; nothing else on the machine is changed.
set -eu

cd "$(dirname "$0")/.."

# The one place where Debian 12 and Debian 13 differ in what they call a package: the clang
# runtime (LeakSanitizer and libFuzzer) carries clang's major version in its name.
release=$(. /etc/os-release && echo "${VERSION_ID:-}")
case "$release" in
12) CLANG_VERSION=14 ;;
13) CLANG_VERSION=19 ;;
*)
    # Debian testing or unstable: the version that the distribution's clang depends on.
    CLANG_VERSION=$(apt-cache depends clang 2>/dev/null |
        sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
    echo "tools/dev.sh is made for Debian 13 and 12; on release '$release' it takes" \
        "clang ${CLANG_VERSION:-(not found)}" >&2
    ;;
esac

# What the program needs to build: libxcb1-dev, since the window watches X11 frame changes,
# which Qt does not report; libglib2.0-dev, since the author link opens its page through GIO.
BUILD_PACKAGES="g++ cmake ninja-build pkgconf qt6-base-dev libxcb1-dev libglib2.0-dev"
# Debian's build flags and dpkg-shlibdeps (dpkg-dev); file, with which CPack finds the binaries.
PACKAGE_PACKAGES="dpkg-dev file"
# A CJK font, so that the window's captions render on a machine that has none; Qt's own
# texts (context menus, the error box's button) in Chinese.
RUN_PACKAGES="fonts-wqy-microhei qt6-translations-l10n"
# The tests and benchmarks themselves.
TEST_PACKAGES="libgtest-dev libbenchmark-dev"
# The accessibility test tells Qt's platform layer that a screen reader listens, which only Qt's
# private platform interface can; its headers need XKB's, which this package brings too.
TEST_PACKAGES="$TEST_PACKAGES qt6-base-private-dev"
# The window tests run on Xvfb with real X input and the real clipboard, some under the
# openbox window manager; the fuzzers and the sanitizer run need clang and its runtime;
# python3 checks the generated table.
TEST_PACKAGES="$TEST_PACKAGES $RUN_PACKAGES xvfb xauth xdotool xclip x11-utils openbox
    clang libclang-rt-$CLANG_VERSION-dev python3"
# A screen reader's view of the window: a private D-Bus session, the accessibility bus and the
# Python bindings that read it.
TEST_PACKAGES="$TEST_PACKAGES dbus dbus-daemon at-spi2-core python3-pyatspi"
# The validators of the installed files and of the package.
TEST_PACKAGES="$TEST_PACKAGES desktop-file-utils appstream man-db lintian"
# The window under window managers that replace one another or end: icewm and fluxbox.
TEST_PACKAGES="$TEST_PACKAGES icewm fluxbox"
# The start-up scenarios tell the program's own error box from one a former start left, by its
# parent (pgrep).
TEST_PACKAGES="$TEST_PACKAGES procps"
# The window as a native Wayland client: the weston compositor and Qt's Wayland plugin.
TEST_PACKAGES="$TEST_PACKAGES weston qt6-wayland"
# clang-tidy checks the core (tools/tidy.sh).
TEST_PACKAGES="$TEST_PACKAGES clang-tidy"
# The core's tests built for arm64 and s390x and run under qemu (tools/cross_test.sh), with
# GoogleTest built from its source for each; a machine that cannot install these skips them.
CROSS_PACKAGES="g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user-static googletest"

# apt-get update takes the package lists' lock without waiting (DPkg::Lock::Timeout covers only
# dpkg's locks), so while another apt holds it the update is tried again, for up to ten minutes.
update_package_lists() {
    tries=0
    until output=$(LC_ALL=C.UTF-8 apt-get update -qq 2>&1); do
        if ! printf '%s\n' "$output" | grep -q 'Could not get lock' || [ "$tries" -ge 120 ]; then
            printf '%s\n' "$output" >&2
            return 1
        fi
        [ "$tries" -gt 0 ] || echo "Waiting for another apt to release the package lists"
        tries=$((tries + 1))
        sleep 5
    done
    [ -z "$output" ] || printf '%s\n' "$output"
}

install_missing() {
    missing=""
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $package"
        fi
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        # Another apt or dpkg (an unattended upgrade, a second install) is waited for, up to
        # ten minutes, rather than failed at once.
        update_package_lists
        # shellcheck disable=SC2086 # one word per package
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
            --no-install-recommends $missing
    fi
}

# Configures a preset (any further arguments go to that step) and builds all of it.
build() {
    preset=$1
    shift
    cmake --preset "$preset" "$@"
    cmake --build --preset "$preset"
}

# The Debian package, built with Debian's hardening flags; CMake takes no CPPFLAGS, so they join
# CXXFLAGS. Leaves the package's path in $deb.
package() {
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    cmake --preset package -DCMAKE_CXX_FLAGS="$cxxflags" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cmake --build --preset package
    rm -f build/package/pelmora_*.deb
    cpack --preset package
    deb=$(ls build/package/pelmora_*.deb)
}

case "${1:-}" in
run)
    # shellcheck disable=SC2086
    install_missing $BUILD_PACKAGES $RUN_PACKAGES
    # Only the program: a first configure leaves the tests and benchmarks out, and a build
    # folder that the test command made keeps its settings but builds just the program here.
    if [ -f build/default/CMakeCache.txt ]; then
        cmake --preset default
    else
        cmake --preset default -DBUILD_TESTING=OFF -DPELMORA_BUILD_BENCHMARKS=OFF
    fi
    cmake --build --preset default --target pelmora
    exec build/default/app/pelmora
    ;;
test)
    # shellcheck disable=SC2086
    install_missing $BUILD_PACKAGES $TEST_PACKAGES $PACKAGE_PACKAGES
    # shellcheck disable=SC2086
    install_missing $CROSS_PACKAGES ||
        echo "No cross compilers or qemu: tools/cross_test.sh says what it skips."
    # The same build folder as the run command's, with the tests and benchmarks put back.
    build default -DBUILD_TESTING=ON -DPELMORA_BUILD_BENCHMARKS=AUTO
    ctest --preset default --parallel "$(nproc)"
    tools/tidy.sh
    # The scan's speed in the build a distribution makes (no build type, Debian's flags), as its
    # ratio to the floor: a figure to read, not a test.
    bench/scan_ratio.sh None
    tools/cross_test.sh
    # The whole suite again under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
    build sanitize
    ctest --preset sanitize --parallel "$(nproc)"
    if [ -x fuzz/run_fuzzers.sh ]; then
        fuzz/run_fuzzers.sh 30
    fi
    package
    tests/package/check_package.sh "$deb"
    ;;
package)
    # shellcheck disable=SC2086
    install_missing $BUILD_PACKAGES $PACKAGE_PACKAGES
    package
    echo "$deb"
    ;;
*)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
