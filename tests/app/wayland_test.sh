#!/bin/sh
# SPDX-License-Identifier: MIT
# The built program as a native Wayland client of the weston compositor, with Qt's own title
# bar. Weston runs on an X server of its own (its x11 backend), so that xdotool's real X input
# reaches it as a seat's keyboard and pointer. Needs Xvfb, xdotool, weston and qt6-wayland.
#
#   wayland_test.sh PELMORA
#
# Without the plugin, the start-up message names its package. With it, every way the
# compositor changes the window's state leaves the program running: weston's
# maximise and fullscreen keys (Super+Shift+M, Super+Shift+F), each twice, and the maximise
# button of the title bar. The window takes each size it is given, asks to be normal again and
# returns to its own size; at the end Esc closes it with exit code 0, and the compositor never
# ended the connection. The protocol as the program sees it (WAYLAND_DEBUG) tells what
# happened.
set -eu

program=$1

# shellcheck source=tests/app/x_test_lib.sh
. "$(dirname "$0")/x_test_lib.sh"

# Waits until the program's protocol log has one more line matching $1 than $2: up to a minute,
# for a machine busy with other tests.
protocol_lines() {
    grep -c -- "$1" "$work/protocol.log" 2>/dev/null || true
}
wait_for_protocol() {
    tries=0
    while [ "$(protocol_lines "$1")" -le "$2" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 600 ] ||
            fail "the program never saw or sent '$1'; its last states: $(grep 'xdg_toplevel' "$work/protocol.log" | tail -n 8)"
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended (waiting for '$1')"
        sleep 0.1
    done
}

# How many sizes of its own (1000 pixels wide or more: maximised or fullscreen) the compositor
# has given the window.
compositor_sized() {
    protocol_lines 'xdg_toplevel[@#][0-9]*\.configure([0-9]\{4,\},'
}

# The size the window's frame last told the compositor, as "width height".
last_geometry() {
    grep -- '-> xdg_surface[@#][0-9]*\.set_window_geometry' "$work/protocol.log" | tail -n 1 |
        sed 's/.*set_window_geometry([^,]*, [^,]*, \([0-9]*\), \([0-9]*\)).*/\1 \2/'
}

# Waits until the window's frame is back at the size it had at start.
wait_for_own_size() {
    tries=0
    while [ "$(last_geometry)" != "$own_size" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || fail "$1: the window stayed at $(last_geometry), not $own_size"
        kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended"
        sleep 0.1
    done
}

for tool in Xvfb xdotool weston; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# Without Qt's Wayland plugin (a copy of the program whose qt.conf points at no plugins at all)
# the one line on standard error names the package that brings it.
mkdir "$work/no-plugins"
cp "$program" "$work/no-plugins/pelmora"
printf '[Paths]\nPlugins=%s\n' "$work/no-plugins/none" >"$work/no-plugins/qt.conf"
status=0
QT_QPA_PLATFORM=wayland "$work/no-plugins/pelmora" 2>"$work/no-plugin.log" || status=$?
[ "$status" -eq 255 ] || fail "without the Wayland plugin: exit code $status"
grep -q 'install the package qt6-wayland' "$work/no-plugin.log" ||
    fail "without the Wayland plugin: $(cat "$work/no-plugin.log")"
rm "$work/no-plugin.log"

start_x_server

XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
socket=pelmora-test
# No configuration of the machine's: the default shell, its key bindings, no on-screen keyboard.
printf '[input-method]\npath=\n' >"$work/weston.ini"
weston --backend=x11-backend.so --socket="$socket" --width=1280 --height=1024 \
    --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
weston_pid=$!
tries=0
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || fail "weston did not start"
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended"
    sleep 0.1
done

env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
    "$program" >"$work/stdout.log" 2>"$work/protocol.log" &
app_pid=$!
wait_for_protocol '-> xdg_surface[@#][0-9]*\.ack_configure' 0
wait_for_protocol '-> xdg_surface[@#][0-9]*\.set_window_geometry' 0
own_size=$(last_geometry)
echo "the window's frame: $own_size"

# The compositor's keys, twice each: the second time the window is normal again, so the key
# maximises (or fullscreens) it anew rather than restoring it.
for key in super+shift+m super+shift+f super+shift+m super+shift+f; do
    case $key in
    *m) request=unset_maximized ;;
    *f) request=unset_fullscreen ;;
    esac
    before=$(protocol_lines "-> xdg_toplevel[@#][0-9]*\.$request")
    sized=$(compositor_sized)
    xdotool key "$key"
    # A key that weston's window did not take (seen once on a machine loaded with other tests)
    # leaves no trace at all: no size from the compositor and no request from the program. It
    # is pressed again after ten seconds of that, twice at most.
    presses=1
    tries=0
    while [ "$(compositor_sized)" -le "$sized" ] &&
        [ "$(protocol_lines "-> xdg_toplevel[@#][0-9]*\.$request")" -le "$before" ]; do
        tries=$((tries + 1))
        if [ $((tries % 100)) -eq 0 ] && [ "$presses" -lt 3 ]; then
            xdotool key "$key"
            presses=$((presses + 1))
        fi
        [ "$tries" -le 600 ] || fail "$key: neither the compositor nor the program answered"
        kill -0 "$app_pid" 2>/dev/null || fail "$key: the program ended"
        sleep 0.1
    done
    wait_for_protocol "-> xdg_toplevel[@#][0-9]*\.$request" "$before"
    wait_for_own_size "$key"
done

# The title bar's maximise button, found by pairing a pointer position on the screen with the
# same point in the window: Qt's title bar is drawn into the window's own surface, whose top-left
# corner is the frame's. The program's pointer lines come late on a busy machine, after later
# moves may already have left the window again, so every conclusion waits for them to settle.
pointer_event='wl_pointer[@#][0-9]*\.\(enter\|leave\|motion\)'
pointer_lines() {
    protocol_lines "$pointer_event"
}
# Waits until the program has had no new pointer line for half a second.
settle_pointer() {
    tries=0
    last=-1
    while [ "$(pointer_lines)" -ne "$last" ]; do
        last=$(pointer_lines)
        tries=$((tries + 1))
        [ "$tries" -le 120 ] || fail "the pointer lines never settled"
        sleep 0.5
    done
}
# Whether the pointer is in the window, as the program last heard.
pointer_inside() {
    grep -o 'wl_pointer[@#][0-9]*\.\(enter\|leave\)' "$work/protocol.log" | tail -n 1 |
        grep -q enter
}
# Whether a small move from where the pointer rests arrives as a motion within the window: then
# the program's last pointer line and the pointer's place on the screen are the same point.
paired() {
    settle_pointer
    pointer_inside || return 1
    moved=$(protocol_lines 'wl_pointer[@#][0-9]*\.motion')
    xdotool mousemove_relative -- 1 1
    tries=0
    until [ "$(protocol_lines 'wl_pointer[@#][0-9]*\.motion')" -gt "$moved" ]; do
        tries=$((tries + 1))
        # Outside the window a move reaches the program only as a leave, or not at all.
        if [ "$tries" -gt 600 ] || ! pointer_inside; then
            return 1
        fi
        sleep 0.1
    done
    # A motion comes only while the pointer is inside.
    settle_pointer
    grep "$pointer_event" "$work/protocol.log" | tail -n 1 | grep -q motion
}
seen=$(protocol_lines 'wl_pointer[@#][0-9]*\.enter')
found=
x=40
while [ -z "$found" ]; do
    [ "$x" -lt 1280 ] || fail "the pointer never entered the window"
    for y in 100 300 500 700 900; do
        xdotool mousemove "$x" "$y"
        sleep 0.1
        [ "$(protocol_lines 'wl_pointer[@#][0-9]*\.enter')" -gt "$seen" ] || continue
        seen=$(protocol_lines 'wl_pointer[@#][0-9]*\.enter')
        if paired; then
            found=yes
            break
        fi
    done
    x=$((x + 80))
done
at=$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
local_at=$(grep 'wl_pointer[@#][0-9]*\.\(enter\|motion\)' "$work/protocol.log" | tail -n 1 |
    sed 's/.*\(enter([^,]*, [^,]*, \|motion([^,]*, \)\([0-9]*\)[.0-9]*, \([0-9]*\)[.0-9]*).*/\2 \3/')
# shellcheck disable=SC2086 # four numbers, one word each
set -- $at $local_at
left=$(($1 - $3))
top=$(($2 - $4))
width=${own_size% *}
before=$(protocol_lines '-> xdg_toplevel[@#][0-9]*\.unset_maximized')
# The maximise button: the middle one of three at the title bar's right end.
xdotool mousemove $((left + width - 40)) $((top + 15)) click 1
wait_for_protocol '-> xdg_toplevel[@#][0-9]*\.set_maximized' 0
wait_for_protocol '-> xdg_toplevel[@#][0-9]*\.unset_maximized' "$before"
wait_for_own_size "the maximise button"

# The window took the compositor's sizes meanwhile, never answering one with its own.
grep -q 'Protocol error\|error [0-9]*:' "$work/protocol.log" && fail "the compositor ended the connection"
largest=$(grep -- '-> xdg_surface[@#][0-9]*\.set_window_geometry' "$work/protocol.log" |
    sed 's/.*set_window_geometry([^,]*, [^,]*, \([0-9]*\), .*/\1/' | sort -n | tail -n 1)
[ "$largest" -ge 1000 ] || fail "the window never took a maximised size (widest $largest)"

# Esc, with the keyboard still the window's, ends the program as usual.
xdotool mousemove $((left + width / 2)) $((top + 100)) click 1
xdotool key Escape
tries=0
while kill -0 "$app_pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "Esc did not close the program"
    sleep 0.1
done
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit code $status"
echo "PASS"
