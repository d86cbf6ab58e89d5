#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the core's benchmark in one build type and prints the table scan's cost per line
# against its floor (BM_ScanPerLine against BM_ScanFloor, bench/convert_bench.cpp), both taken
# in one run: a ratio, so that a busy or slow machine changes it little.
#
#   bench/scan_ratio.sh BUILD [portable]
#
# BUILD is Release, RelWithDebInfo, or None (Debian's package build: no build type, the flags
# of dpkg-buildflags with hardening=+all, as tools/dev.sh package uses them). "portable" builds
# the plain C++ text blocks instead of SIMD (PELMORA_PORTABLE_TEXT_BLOCK). The build lives in
# build/bench-<build>[-portable], without the window and the tests. Prints one line:
#   scan per line / floor: 1.31x (Release, SIMD text blocks)
set -eu

usage() {
    echo "usage: $0 Release|RelWithDebInfo|None [portable]" >&2
    exit 2
}
build_type=${1:-}
case $build_type in
Release | RelWithDebInfo | None) ;;
*) usage ;;
esac
blocks=SIMD
portable=OFF
case ${2:-} in
'') ;;
portable)
    blocks="plain C++"
    portable=ON
    ;;
*) usage ;;
esac

cd "$(dirname "$0")/.."
dir=build/bench-$(echo "$build_type" | tr '[:upper:]' '[:lower:]')
[ "$portable" = ON ] && dir=$dir-portable

if [ "$build_type" = None ]; then
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    ldflags=$(dpkg-buildflags --get LDFLAGS)
else
    cxxflags=
    ldflags=
fi
mkdir -p "$dir"
if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DPELMORA_BUILD_UI=OFF -DBUILD_TESTING=OFF -DPELMORA_BUILD_BENCHMARKS=ON \
    -DPELMORA_PORTABLE_TEXT_BLOCK="$portable" &&
    cmake --build "$dir" --target pelmora_bench; } >"$dir/build.log" 2>&1; then
    tail -n 30 "$dir/build.log"
    echo "scan_ratio: the build failed; full log in $dir/build.log" >&2
    exit 1
fi

# Medians of five repetitions of each, by CPU time (items per second counts lines), the
# repetitions of the two interleaved so that a busy spell of the machine falls on both.
"$dir/bench/pelmora_bench" --benchmark_filter='^BM_Scan(PerLine|Floor)$' \
    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$dir/scan.json"
python3 - "$dir/scan.json" "$build_type" "$blocks" <<'EOF'
import json, sys

path, build_type, blocks = sys.argv[1:]
rates = {}
for run in json.load(open(path))["benchmarks"]:
    if run.get("aggregate_name") == "median":
        rates[run["run_name"]] = run["items_per_second"]
ratio = rates["BM_ScanFloor"] / rates["BM_ScanPerLine"]
print(f"scan per line / floor: {ratio:.2f}x ({build_type}, {blocks} text blocks; "
      f"{1e9 / rates['BM_ScanPerLine']:.2f} ns against {1e9 / rates['BM_ScanFloor']:.2f} ns a line)")
EOF
