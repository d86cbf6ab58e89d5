#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks a built Debian package of Pelmora as a packager and a user meet it: lintian finds no
# error or warning; the control fields and the dependencies are right; unpacked, the tree holds
# exactly the installed files, which pass the validators; and the program unpacked from it
# starts on an X server of its own, converts, and its link opens the about page beside it.
# Needs lintian, dpkg-deb, and what tests/app/end_to_end_test.sh and check_install.cmake need.
#
#   tests/package/check_package.sh build/package/pelmora_1.0.0_amd64.deb
set -eu

deb=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Not a tag, not even an informational or pedantic one, is expected.
echo "lintian $deb"
tags=$(lintian --display-info --pedantic "$deb" 2>/dev/null) || fail "lintian: $tags"
[ -z "$tags" ] || fail "lintian: $tags"

field() {
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = pelmora ] || fail "Package: $(field Package)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
version=$(field Version)
[ "$(basename "$deb")" = "pelmora_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "file name $(basename "$deb") for version $version"
depends=$(field Depends)
echo "Depends: $depends"
for dependency in "fonts-wqy-microhei | fonts-noto-cjk" qt6-translations-l10n libqt6widgets6 \
    libqt6gui6 libglib2.0-0 libc6; do
    # Debian 13 renamed libraries whose interface took a 64-bit time_t (libglib2.0-0t64).
    echo ", $depends," | grep -q ", $dependency\(t64\)\?[ ,]" || fail "Depends lacks $dependency"
done
# A Wayland session without Xwayland needs Qt's Wayland plugin.
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends: $(field Recommends)"

# Everything under /usr belongs to root and has the usual modes.
dpkg-deb --contents "$deb" | awk '
    $2 != "root/root" { print "owner: " $0; bad = 1 }
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "mode: " $0; bad = 1 }
    $1 ~ /^-/ && $6 == "./usr/bin/pelmora" && $1 != "-rwxr-xr-x" { print "mode: " $0; bad = 1 }
    $1 ~ /^-/ && $6 != "./usr/bin/pelmora" && $1 != "-rw-r--r--" { print "mode: " $0; bad = 1 }
    END { exit bad }' || fail "owners or modes"

dpkg-deb --extract "$deb" "$work/root"
cmake -DPREFIX="$work/root/usr" -DVERSION="$version" \
    -DDESKTOP_FILE_VALIDATE="$(command -v desktop-file-validate)" \
    -DAPPSTREAMCLI="$(command -v appstreamcli)" -DMAN="$(command -v man)" \
    -P "$here/../app/check_install.cmake" || fail "the unpacked tree"

for scenario in window about-link; do
    sh "$here/../app/end_to_end_test.sh" "$scenario" "$work/root/usr/bin/pelmora" ||
        fail "the unpacked program: $scenario"
done
echo "PASS: $deb"
