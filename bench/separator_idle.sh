#!/bin/sh
# SPDX-License-Identifier: MIT
# The processor time the program takes while it waits with a long separator: 100,000
# characters of several scripts (Latin, Greek, Chinese, Korean, Arabic, emoji) pasted into the
# separator editor, measured over 10 s with the editor open (its caret blinking) and 10 s
# after it has closed. On an X server of its own; needs what tests/app/end_to_end_test.sh
# needs.
#
#   bench/separator_idle.sh [build directory, default build/default] [characters, default 100000]
set -eu
build=${1:-build/default}
length=${2:-100000}
program=$(realpath "$build/app/pelmora")

# shellcheck source=tests/app/x_test_lib.sh
. "$(dirname "$0")/../tests/app/x_test_lib.sh"
start_x_server
start_program_window
python3 -c "import sys; sys.stdout.write(('aé啊α한ب😀 ' * ($length // 8 + 1))[:$length])" \
    >"$work/separator.txt"
xclip -selection clipboard -i "$work/separator.txt" &
xclip_pid=$!
sleep 0.5
click 104 204 # the label "无": opens the editor
sleep 0.5
xdotool key ctrl+v
# Processor time (user and system) of the program over ten seconds, in per cent of one core.
share() {
    ticks=$(getconf CLK_TCK)
    before=$(awk '{ print $14 + $15 }' "/proc/$app_pid/stat")
    sleep 10
    after=$(awk '{ print $14 + $15 }' "/proc/$app_pid/stat")
    echo $(((after - before) * 100 / (10 * ticks)))
}
sleep 5 # the paste itself
echo "$length characters, editor open:   $(share) % of one core"
click 300 100 # the input box: closes the editor
sleep 3
echo "$length characters, editor closed: $(share) % of one core"
