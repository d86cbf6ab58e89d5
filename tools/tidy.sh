#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs clang-tidy's bug-prone checks (core/.clang-tidy) over the core, its headers included.
#
#   tools/tidy.sh [build-dir]    build/default by default
#
# Needs the build directory's compile_commands.json (the default preset writes it). Prints
# clang-tidy's findings and exits non-zero when there are any.
set -eu

cd "$(dirname "$0")/.."
build=${1:-build/default}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json; configure that build first" >&2
    exit 2
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
clang-tidy -p "$build" --quiet core/*.cpp >"$log" 2>&1 || status=$?
# clang-tidy counts the warnings it suppressed in library headers; only findings matter.
if [ "$status" -ne 0 ] || grep -q -E '(warning|error):' "$log"; then
    grep -v -E '^[0-9]+ warnings? generated\.$' "$log" >&2
    echo "tidy: clang-tidy found problems in core/" >&2
    exit 1
fi
echo "tidy: core/ is clean ($(ls core/*.cpp | wc -l) sources and their headers)"
