#!/bin/sh
# SPDX-License-Identifier: MIT
# How long a Ctrl+V into the input box keeps the window from answering when the owner of the
# clipboard offers its text among many formats that the X server does not know (bogus atoms),
# and how many lines the program wrote to standard error meanwhile. Two pastes, each from an
# owner that has just taken the clipboard. On an X server of its own; needs what
# tests/app/end_to_end_test.sh needs.
#
#   bench/paste_targets.sh [build directory, default build/default] [formats, default 100000]
set -eu
build=${1:-build/default}
count=${2:-100000}
program=$(realpath "$build/app/pelmora")
owner=$(realpath "$build/tests/app/silent_selection_owner")

# shellcheck source=tests/app/x_test_lib.sh
. "$(dirname "$0")/../tests/app/x_test_lib.sh"
start_x_server
start_program_window
now() { date +%s.%N; }
# The waits look often, so that the times measured are close to the events.
wait_step=0.05
wait_tries=2400
for paste in 1 2; do
    "$owner" offer "$count" >"$work/owner.log" 2>&1 &
    helper_pid=$!
    wait_for_output owner "head -n 1 '$work/owner.log'"
    click 300 100
    sleep 0.3
    lines_before=$(wc -l <"$work/pelmora.log")
    started=$(now)
    xdotool key ctrl+v
    click 460 200 # ↑复制: taken only once the paste has returned
    wait_for_output 1 "grep -c '^cleared CLIPBOARD' '$work/owner.log'"
    seconds=$(awk -v a="$started" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')
    echo "paste $paste, $count unknown formats: $seconds s," \
        "$(($(wc -l <"$work/pelmora.log") - lines_before)) lines on standard error"
    kill "$helper_pid"
    wait "$helper_pid" 2>/dev/null || true
done
xclip -o -selection clipboard | grep -q offered || fail "the paste did not arrive"
