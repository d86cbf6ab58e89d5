#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails, naming each include, where a source file includes a header of a folder above its own
# or beside it. The folders from the bottom up: core; ui/widgets; ui/boundary and ui/desktop,
# which know nothing of each other; ui/window; app. Tests, benchmarks and tools may include
# anything.
#
#   tools/check_layers.sh [SOURCE TREE]    the tree holding this script by default
set -eu

cd "${1:-$(dirname "$0")/..}"

# The folders a folder's files may include, besides its own.
allowed() {
    case "$1" in
    core) echo "" ;;
    ui/widgets) echo "core" ;;
    ui/boundary | ui/desktop) echo "core ui/widgets" ;;
    ui/window) echo "core ui/widgets ui/boundary ui/desktop" ;;
    app) echo "core ui/widgets ui/boundary ui/desktop ui/window" ;;
    esac
}

violations=$(
    for folder in core ui/widgets ui/boundary ui/desktop ui/window app; do
        for file in "$folder"/*.h "$folder"/*.cpp; do
            [ -f "$file" ] || continue
            grep -o '^#include "[a-z_/]*\.h"' "$file" | sed 's|^#include "\(.*\)/[a-z_]*\.h"$|\1|' |
                sort -u | while read -r included; do
                [ "$included" = "$folder" ] && continue
                case " $(allowed "$folder") " in
                *" $included "*) ;;
                *) echo "$file includes from $included, which $folder may not reach" ;;
                esac
            done
        done
    done
)
if [ -n "$violations" ]; then
    echo "$violations" >&2
    exit 1
fi
echo "check_layers.sh: every include runs down the layers"
