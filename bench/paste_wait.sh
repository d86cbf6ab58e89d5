#!/bin/sh
# SPDX-License-Identifier: MIT
# How long each way of pasting keeps the window from answering while a program that owns the
# clipboard and the selection never answers a request for them: in the input box and in the
# separator editor, Ctrl+V, Shift+Insert and the middle button (timed until a click on "↑复制"
# has taken effect), and opening the context menu (timed until the menu shows). On an X server
# of its own; needs what tests/app/end_to_end_test.sh needs.
#
#   bench/paste_wait.sh [build directory, default build/default]
set -eu
build=${1:-build/default}
program=$(realpath "$build/app/pelmora")
silent_owner=$(realpath "$build/tests/app/silent_selection_owner")

# shellcheck source=tests/app/x_test_lib.sh
. "$(dirname "$0")/../tests/app/x_test_lib.sh"
start_x_server
start_program_window
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }
# The waits look often, so that the times measured are close to the events.
wait_step=0.05
wait_tries=1200
menus() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }

click 300 100
xdotool type -- 'typed'
# The owner says when the program has taken the clipboard from it: until then xclip would ask
# the owner, and wait for ever.
"$silent_owner" tell >"$work/owner.log" 2>&1 &
helper_pid=$!
wait_for_output owner "head -n 1 '$work/owner.log'"

# $1 the place, $2 "open" where the separator editor is opened first (the input box is clicked
# otherwise), $3 the way (key or middle), $4 the keys or what the way is called, $5 $6 where
# the middle button is clicked.
time_paste() {
    if [ -n "$2" ]; then click 104 204; else click 300 100; fi
    sleep 0.3
    started=$(now)
    case $3 in
    key) xdotool key "$4" ;;
    middle) click "$5" "$6" 2 ;;
    esac
    click 460 200 # ↑复制: answered only once the paste has given up
    wait_for_output 1 "grep -c '^cleared CLIPBOARD' '$work/owner.log'"
    echo "$1, $4: $(since "$started") ($(grep -c '^request' "$work/owner.log") requests)"
    wait_for_output typed "xclip -o -selection clipboard"
    # The clipboard is the program's now: the silent owner takes it back.
    kill "$helper_pid"
    wait "$helper_pid" 2>/dev/null || true
    "$silent_owner" tell >"$work/owner.log" 2>&1 &
    helper_pid=$!
    wait_for_output owner "head -n 1 '$work/owner.log'"
}

time_menu() {
    [ -z "$2" ] || click 104 204
    [ -z "$2" ] || sleep 0.3
    started=$(now)
    click "$3" "$4" 3
    wait_for_output 2 menus
    echo "$1, opening the context menu: $(since "$started") ($(grep -c '^request' "$work/owner.log") requests)"
    xdotool key Escape
    wait_for_output 1 menus
    [ -z "$2" ] || click 300 100
    kill "$helper_pid"
    wait "$helper_pid" 2>/dev/null || true
    "$silent_owner" tell >"$work/owner.log" 2>&1 &
    helper_pid=$!
    wait_for_output owner "head -n 1 '$work/owner.log'"
}

for keys in ctrl+v shift+Insert; do
    time_paste "input box" "" key "$keys"
    time_paste "separator editor" open key "$keys"
done
time_paste "input box" "" middle "middle button" 300 120
time_paste "separator editor" open middle "middle button" 100 204
time_menu "input box" "" 300 100
time_menu "separator editor" open 100 204
