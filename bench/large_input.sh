#!/bin/sh
# SPDX-License-Identifier: MIT
# Converts large inputs once each, in a process of its own, and prints time and peak memory:
# 10 MiB of ASCII and 1 MiB of Chinese prose, and halves and quarters of them to show that the
# time grows linearly with the input; 1 MiB of prose also as the window converts it, without
# and with the layout of the result; 2 MiB of the one-character line "啊" pasted into the input
# box, and into a stock QPlainTextEdit and QTextEdit, with the memory per line; 5, 10 and 20 MiB
# of it pasted into the input box; a repaint of the separator editor holding 10,000, 50,000 and
# 100,000 characters of several scripts.
#
#   bench/large_input.sh [build directory, default build/default]
set -eu
build=${1:-build/default}
run="$build/bench/pelmora_large_input"
for kib in 2560 5120 10240; do "$run" ascii "$kib" core; done
"$run" ascii 10240 boundary
for kib in 256 512 1024; do "$run" prose "$kib" core; done
"$run" prose 1024 boundary
"$run" prose 1024 handler
"$run" prose 1024 window
for widget in paste stock-plain stock-rich; do "$run" lines 2048 "$widget"; done
for kib in 5120 10240 20480; do "$run" lines "$kib" paste; done
for characters in 10000 50000 100000; do "$run" separator "$characters"; done
