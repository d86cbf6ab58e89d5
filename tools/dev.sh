#!/bin/sh
# Sets up a Debian 12 machine for Pelmora, builds it, and starts it or runs every test.
#
#   tools/dev.sh run    install what is missing, build, start pelmora
#   tools/dev.sh test   install what is missing, build, run every test
#
# Run as root from anywhere inside a clone. Only packages that are not installed yet are
# installed; nothing else on the machine is changed.
set -eu

cd "$(dirname "$0")/.."

BUILD_PACKAGES="g++ cmake ninja-build pkgconf qt6-base-dev libgtest-dev libbenchmark-dev"
# A CJK font, so that the window's captions render on a machine that has none.
RUN_PACKAGES="fonts-wqy-microhei"
# The window tests run on Xvfb with real X input and the real clipboard; the fuzzers and the
# sanitizer run need clang and its runtime; python3 checks the generated table.
TEST_PACKAGES="xvfb xauth xdotool xclip x11-utils fonts-wqy-microhei clang libclang-rt-14-dev python3"
# clang-tidy checks the core (tools/tidy.sh).
TEST_PACKAGES="$TEST_PACKAGES clang-tidy"

install_missing() {
    missing=""
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $package"
        fi
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        apt-get update -qq
        # shellcheck disable=SC2086 # one word per package
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
    fi
}

build() {
    preset=$1
    cmake --preset "$preset"
    cmake --build --preset "$preset"
}

case "${1:-}" in
run)
    # shellcheck disable=SC2086
    install_missing $BUILD_PACKAGES $RUN_PACKAGES
    build default
    exec build/default/app/pelmora
    ;;
test)
    # shellcheck disable=SC2086
    install_missing $BUILD_PACKAGES $TEST_PACKAGES
    build default
    ctest --preset default
    tools/tidy.sh
    # The whole suite again under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
    build sanitize
    ctest --preset sanitize
    if [ -x fuzz/run_fuzzers.sh ]; then
        fuzz/run_fuzzers.sh 30
    fi
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
