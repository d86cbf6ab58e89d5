# SPDX-License-Identifier: MIT
# What the end-to-end scripts share, sourced after `set -eu`: a work folder, the processes a
# scenario starts and their ending, the failure report, and an X server of the test's own.

work=$(mktemp -d)
xvfb_pid=
wm_pid=
weston_pid=
app_pid=
xclip_pid=
helper_pid=

# Runs a command until its output equals the expected text, looking every $wait_step seconds,
# $wait_tries times and more.
wait_tries=100
wait_step=0.1
wait_for_output() {
    expected=$1
    shift
    tries=0
    while [ "$(eval "$*" 2>/dev/null || true)" != "$expected" ]; do
        tries=$((tries + 1))
        [ "$tries" -le "$wait_tries" ] || fail "'$*' never gave '$expected' (last: '$(eval "$*" 2>&1 || true)')"
        sleep "$wait_step"
    done
}

# Ends whatever the scenario started, the server last, and removes the work folder.
cleanup() {
    for pid in $helper_pid $xclip_pid $app_pid $wm_pid $weston_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Says what went wrong, with the end of every log the scenario wrote, and ends the test.
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 60 "$log" >&2; }
    done
    exit 1
}

start_x_server() {
    # Xvfb picks a free display number and writes it to descriptor 3. -noreset: the probes
    # (xdpyinfo, xprop, xdotool) come and go between the other clients, and a server that resets
    # when its last client leaves can drop whoever connects meanwhile, the window manager or
    # the program.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    tries=0
    until grep -q '^[0-9]' "$work/display" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "Xvfb did not start"
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended"
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    # The first connection proves the server up before anything else starts on it.
    tries=0
    until xdpyinfo >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "Xvfb on $DISPLAY takes no connections"
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended"
        sleep 0.1
    done
}

# For the benchmark scripts: starts $program on the X server, its output in $work/pelmora.log,
# waits up to ten seconds for its window (in $window), and defines click X Y [BUTTON] within it.
start_program_window() {
    "$program" >"$work/pelmora.log" 2>&1 &
    app_pid=$!
    tries=0
    until window=$(xdotool search --onlyvisible --name '^Pelmora$' 2>/dev/null | head -n 1) &&
        [ -n "$window" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "no window"
        sleep 0.1
    done
    click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; }
}
