#!/bin/sh
# SPDX-License-Identifier: MIT
# The built program on an X server of its own, driven as a person would: real X input through
# xdotool, the real clipboard through xclip. Needs Xvfb, xdotool, xclip, x11-utils and openbox.
#
#   end_to_end_test.sh window PELMORA          title, size, icon; paste, convert, copy, Esc
#   end_to_end_test.sh separator-clipboard PELMORA
#                                              set the separator, convert, copy both boxes
#   end_to_end_test.sh large-text PELMORA      300,000 hanzi in one line converted and copied
#   end_to_end_test.sh no-display PELMORA      one line on standard error and exit code -1,
#                                              also with standard error a pipe nobody reads
#   end_to_end_test.sh paste-without-text PELMORA SILENT-OWNER
#                                              every way of pasting, with no owner of the
#                                              clipboard and the selection, a silent owner
#                                              (SILENT-OWNER), an owner that goes away, and
#                                              data of no text type: the typed text stays
#   end_to_end_test.sh silent-bus PELMORA      a session bus that never answers: the window
#                                              comes up all the same
#   end_to_end_test.sh fatal-error PROBE       the error box of lifecycle_probe fatal, closed
#                                              with the keyboard: exit code -1
#   end_to_end_test.sh about-link PELMORA      the author link opens the about page installed
#                                              beside the program, in the desktop's browser
#   end_to_end_test.sh closed-descriptors PELMORA
#                                              started with standard input, output and error
#                                              closed: the window comes up and works
#   end_to_end_test.sh silent-bus-link PELMORA a session bus that never answers: the author
#                                              link starts the browser, which gets the user's
#                                              environment, and the window stays responsive
#   end_to_end_test.sh address-space-limits PELMORA
#                                              started under a series of address-space limits:
#                                              each start ends with a window or exit code -1,
#                                              its box (if any) closed with the keyboard
#   end_to_end_test.sh link-without-threads PELMORA PRELOAD
#                                              the author link pressed while no thread of
#                                              GLib's can start (PRELOAD): never a signal
#   end_to_end_test.sh silent-owner-requests PELMORA SILENT-OWNER
#                                              every way of pasting into the input box and the
#                                              separator editor asks an owner that never
#                                              answers once, and the typed text stays
#   end_to_end_test.sh utf8-only-clipboard PELMORA
#                                              text offered only as text/plain;charset=utf-8
#                                              is pasted every way, in the box and the editor
#   end_to_end_test.sh drag-out-of-box PELMORA the selection of either box dragged out of it
#                                              upwards, a pixel at a time: the drag ends with
#                                              the release, and later clicks drop nothing
#
# Under the openbox window manager:
#   end_to_end_test.sh tall-title-bar PELMORA  a 20-pt title font: every control inside the
#                                              client area, the whole frame centred
#   end_to_end_test.sh moved-window PELMORA    the frame's corner stays where the user dragged
#                                              it when the title font grows and when it
#                                              shrinks (openbox --reconfigure)
#   end_to_end_test.sh editor-menu PELMORA     Paste from the separator editor's right-click
#                                              menu reaches the separator
#   end_to_end_test.sh drag-out-of-box-under-openbox PELMORA
#                                              the same drags with a window manager
#
# Under icewm and fluxbox:
#   end_to_end_test.sh window-manager-replaced PELMORA
#                                              openbox --replace takes over from icewm: the
#                                              window fits openbox's frame at once, the frame's
#                                              corner where icewm's was
#   end_to_end_test.sh window-manager-gone PELMORA
#                                              icewm, then fluxbox, ends with no successor: the
#                                              window takes the whole outer size again, where
#                                              the frame's corner was, also where the program
#                                              was stopped through the move and the end
set -eu

scenario=$1
program=$2
silent_owner=${3:-}

# shellcheck source=tests/app/x_test_lib.sh
. "$(dirname "$0")/x_test_lib.sh"

# Runs a command until its output differs from the given text.
wait_until_changed() {
    old=$1
    shift
    tries=0
    while [ "$(eval "$*" 2>/dev/null || true)" = "$old" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "'$*' stayed '$old'"
        sleep 0.1
    done
}

# The first visible window whose title is exactly $1, once the program has shown it. A program
# that is still running may take long to show its window on a loaded machine (seen:
# over 20 s beside a parallel build), so the bound is a minute; a program that ended fails at
# once.
find_window() {
    found=
    tries=0
    while [ -z "$found" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || fail "no window titled $1 appeared"
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing a window titled $1"
        sleep 0.1
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    done
    echo "$found"
}

click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

clipboard() {
    xclip -o -selection clipboard
}

# Puts text on the clipboard from another program, as a user's copy elsewhere would.
offer_on_clipboard() {
    printf '%s' "$1" | xclip -quiet -selection clipboard -i >"$work/xclip.log" 2>&1 &
    xclip_pid=$!
    wait_for_output "$1" clipboard
}

# Openbox with its title font at $1 points, read from a configuration of the test's own so
# that it can be changed and reread with openbox --reconfigure.
write_window_manager_config() {
    sed '/<font place="\(Active\|Inactive\)Window">/,/<\/font>/ s|<size>[0-9]*</size>|<size>'"$1"'</size>|' \
        /etc/xdg/openbox/rc.xml >"$work/rc.xml.new"
    grep -q "<size>$1</size>" "$work/rc.xml.new" || fail "no title font size in openbox's rc.xml"
    mv "$work/rc.xml.new" "$work/rc.xml"
}

start_window_manager() {
    write_window_manager_config "$1"
    openbox --config-file "$work/rc.xml" --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for_output 1 "xprop -root _NET_SUPPORTING_WM_CHECK | grep -c 'window id'"
}

# The client area as x y width height, and the frame around it as left right top bottom.
client_geometry() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

frame_extents() {
    xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','
}

# The client size the program must have fitted itself to inside this frame: 599 x 444 less
# the frame, but never less than the 576 x 416 its controls need.
fitted_size() {
    # shellcheck disable=SC2046 # four numbers
    set -- $(frame_extents)
    width=$((599 - $1 - $2))
    height=$((444 - $3 - $4))
    [ "$width" -ge 576 ] || width=576
    [ "$height" -ge 416 ] || height=416
    echo "$width $height"
}

client_size() {
    client_geometry | cut -d ' ' -f 3,4
}

# The frame's top-left corner on the screen.
frame_position() {
    # shellcheck disable=SC2046
    set -- $(client_geometry) $(frame_extents)
    echo "$(($1 - $5)) $(($2 - $7))"
}

# Waits until the window manager has framed the window and the program has fitted its client
# area to that frame.
wait_until_fitted() {
    wait_for_output 4 "frame_extents | wc -w"
    wait_for_output "$(fitted_size)" client_size
}

start_program() {
    [ -n "$xvfb_pid" ] || start_x_server
    "$program" >"$work/pelmora-stdout.log" 2>"$work/pelmora-stderr.log" &
    app_pid=$!
    window=$(find_window Pelmora)
}

# Without a window manager nothing activates the window but a click into it.
activate_window() {
    click 100 50
    wait_for_output "$window" xdotool getwindowfocus
}

close_with_escape() {
    xdotool key Escape
    status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "exit code $status after Esc"
}

window_scenario() {
    start_program
    [ "$(xdotool getwindowname "$window")" = Pelmora ] || fail "title"
    # No window manager draws a frame here, so the outer size is the window's own, centred
    # on the 1280 x 1024 screen.
    info=$(xwininfo -id "$window")
    for expected in "Absolute upper-left X:  340" "Absolute upper-left Y:  290" "Width: 599" \
        "Height: 444"; do
        echo "$info" | grep -q "$expected" || fail "geometry: expected '$expected' in: $info"
    done
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    echo "$hints" | grep -q "program specified minimum size: 599 by 444" || fail "resizable: $hints"
    echo "$hints" | grep -q "program specified maximum size: 599 by 444" || fail "resizable: $hints"
    icons=$(xprop -id "$window" -notype _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    [ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (128 x 128) " ] ||
        fail "icons: $icons"

    activate_window
    offer_on_clipboard '你好'
    xdotool key ctrl+v
    click 536 200 # 转换
    click 100 300 # the output box
    xdotool key ctrl+a ctrl+c
    wait_for_output 'nihao' clipboard

    click 100 50 # the input box: what was pasted is all there
    xdotool key ctrl+a ctrl+c
    wait_for_output '你好' clipboard

    close_with_escape
}

separator_clipboard_scenario() {
    start_program
    activate_window
    # Two lines, one character outside GBK: the copy must give back exactly this.
    pasted=$(printf '你好\nabc😀')
    offer_on_clipboard "$pasted"
    xdotool key ctrl+v

    click 104 204 # the separator label, "无"
    xdotool type -- '-'
    click 536 200 # 转换, straight from the open editor
    click 388 200 # ↓复制
    wait_for_output '-ni-hao' clipboard

    click 460 200 # ↑复制
    wait_for_output "$pasted" clipboard

    close_with_escape
}

# 300,000 × 啊 in one line: with no separator the result is one unbroken run of 300,000
# letters, which the output box must lay out, and "↓复制" copy, in time linear in its length.
large_text_scenario() {
    start_program
    activate_window
    count=300000
    offer_on_clipboard "$(awk -v n="$count" 'BEGIN { for (i = 0; i < n; i++) printf "啊" }')"
    xdotool key ctrl+v
    started=$(date +%s.%N)
    click 536 200 # 转换
    click 388 200 # ↓复制
    wait_for_output "$(awk -v n="$count" 'BEGIN { for (i = 0; i < n; i++) printf "a" }')" clipboard
    echo "converted and copied in $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s"
    close_with_escape
}

fatal_error_scenario() {
    start_x_server
    "$program" fatal >"$work/probe-stdout.log" 2>"$work/probe-stderr.log" &
    app_pid=$!

    window=$(find_window Pelmora)
    box=$(find_window '错误')
    [ "$(xdotool getwindowname "$box")" = '错误' ] || fail "caption"
    # No owner: Qt makes a box without one transient for the program's hidden group leader,
    # never for the main window.
    owner=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    [ -z "$owner" ] || [ "$((owner))" -ne "$window" ] || fail "the box belongs to the main window"
    xdotool windowfocus --sync "$box"
    xdotool key Return # OK

    status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 255 ] || fail "exit code $status after the error box, expected 255 (-1)"
    grep -q '^raising a fatal error$' "$work/probe-stdout.log" || fail "the probe raised nothing"
    ! grep -q 'after exit' "$work/probe-stdout.log" || fail "the exit routine ran"
}

tall_title_bar_scenario() {
    start_x_server
    start_window_manager 20
    start_program
    wait_until_fitted
    # shellcheck disable=SC2046
    set -- $(client_geometry) $(frame_extents)
    if [ "$3" -lt 576 ] || [ "$4" -lt 416 ]; then
        fail "client area ${3}x$4 cuts the controls"
    fi
    [ "$(($7 + $8))" -gt 28 ] || fail "the title bar is not tall enough to test: $7,$8"
    # The whole frame, grown by what the title bar took, centred on the 1280 x 1024 screen.
    outer_width=$(($3 + $5 + $6))
    outer_height=$(($4 + $7 + $8))
    expected="$(((1280 - outer_width) / 2)) $(((1024 - outer_height) / 2))"
    [ "$(frame_position)" = "$expected" ] || fail "frame at $(frame_position), expected $expected"

    activate_window
    close_with_escape
}

# Drags the window by the middle of its title bar, by $1 $2 pixels, in steps as a hand would,
# and waits until the frame's corner is there.
drag_window_by() {
    # shellcheck disable=SC2046 # numbers
    set -- "$1" "$2" $(frame_position) $(frame_extents)
    grab_x=$(($3 + 200))
    grab_y=$(($4 + $7 / 2))
    xdotool mousemove "$grab_x" "$grab_y" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove "$((grab_x + $1 * step / 8))" "$((grab_y + $2 * step / 8))"
        sleep 0.05
    done
    xdotool mouseup 1
    wait_for_output "$(($3 + $1)) $(($4 + $2))" frame_position
}

# Rereads openbox's configuration with the title font at $1 points, which makes the title bar $2
# (taller or shorter), and waits until the program has fitted itself to the new frame.
reconfigure_title_font() {
    before=$(frame_extents)
    write_window_manager_config "$1"
    openbox --reconfigure
    wait_until_changed "$before" frame_extents
    # shellcheck disable=SC2046,SC2086 # numbers
    set -- "$1" "$2" $before $(frame_extents)
    case $2 in
    taller) [ "$9" -gt "$5" ] ;;
    shorter) [ "$9" -lt "$5" ] ;;
    esac || fail "the $1-pt title bar is not $2: $before, then $(frame_extents)"
    wait_until_fitted
}

# The frame's corner is still at $1, some steps after it got there: nothing moved it since.
expect_frame_still_at() {
    [ "$(frame_position)" = "$1" ] || fail "frame at $(frame_position) $2, no longer at $1"
}

moved_window_scenario() {
    start_x_server
    start_window_manager 12
    start_program
    wait_until_fitted
    drag_window_by -240 -200
    moved=$(frame_position)

    # Openbox keeps the client area in place as it redraws the frame for a new title font, so
    # the frame's corner first moves by what the title bar gained or lost; the program puts it
    # back where the user left it, to the pixel, and no re-centring follows.
    reconfigure_title_font 20 taller
    wait_for_output "$moved" frame_position

    # The user's own move in the new frame is kept in turn, through a shorter title bar.
    expect_frame_still_at "$moved" "before the second drag"
    drag_window_by 300 250
    moved=$(frame_position)
    reconfigure_title_font 8 shorter
    wait_for_output "$moved" frame_position

    activate_window
    expect_frame_still_at "$moved" "once active"
    close_with_escape
}

# The window manager that runs now, by the first word of the name on its check window; nothing
# once it has ended, although its check window stays named on the root.
running_window_manager() {
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME | sed -n 's/.*= "\([^ "]*\).*/\1/p'
}

# A window manager other than openbox, the program $1 named $2 on its check window, with a home
# folder of the test's own for the settings it reads and writes there.
start_other_window_manager() {
    mkdir -p "$work/home"
    HOME="$work/home" "$1" >"$work/$1.log" 2>&1 &
    wm_pid=$!
    wait_for_output "$2" running_window_manager
}

# The client area (x y width height) and the frame extents on it, for the log.
tell_geometry() {
    echo "$1: client area $(client_geometry), frame extents $(frame_extents)"
}

# Openbox takes over from icewm, reparents the window into a frame of its own and sets the
# frame extents anew, without moving the window; it keeps a request that comes meanwhile unread
# until something else wakes it.
window_manager_replaced_scenario() {
    start_x_server
    start_other_window_manager icewm IceWM
    start_program
    wait_until_fitted
    tell_geometry "under icewm"
    # Off the centre, where only the user's move can have put it.
    drag_window_by -240 -200
    tell_geometry "dragged under icewm"
    corner=$(frame_position)
    before=$(frame_extents)

    # icewm leaves when openbox has taken its place; cleanup ends it if it does not.
    helper_pid=$wm_pid
    write_window_manager_config 8
    openbox --replace --config-file "$work/rc.xml" --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for_output Openbox running_window_manager
    wait_until_changed "$before" frame_extents
    # The whole frame is the designed size again, its corner where icewm's was.
    wait_until_fitted
    wait_for_output "$corner" frame_position
    tell_geometry "under openbox"

    activate_window
    close_with_escape
}

# Another client asks the window manager to move the client area to $1 $2, as a pager would,
# and the window manager puts it there. (A drag would do under icewm and openbox, but fluxbox
# moves the window only from the drag's first step on.)
move_window_to() {
    xdotool windowmove "$window" "$1" "$2"
    wait_for_output "$1 $2" "client_geometry | cut -d ' ' -f 1,2"
}

# Each window manager in turn ends while the program runs, and none follows: its frame extents
# stay on the window, but no frame is drawn any more. The program hears of the move and of the
# end in turn; then, as a slow one would, it is stopped from before the move until the window
# manager has gone, and finds everything queued together, some configure notices dropped by Qt
# for later ones: the window manager's answer to its placement, if it came late, and the move.
window_manager_gone_scenario() {
    start_x_server
    # A stopped program ends only once it is continued.
    trap 'kill -CONT "$app_pid" 2>/dev/null || true; cleanup' EXIT
    for manager in "icewm IceWM" "fluxbox Fluxbox"; do
        for program_state in running stopped; do
            # shellcheck disable=SC2086 # the program and its name
            start_other_window_manager $manager
            start_program
            wait_until_fitted
            [ "$program_state" = running ] || kill -STOP "$app_pid"
            move_window_to 100 120
            tell_geometry "moved under ${manager% *}, program $program_state"
            corner=$(frame_position)

            kill "$wm_pid"
            wait "$wm_pid" || true
            wm_pid=
            wait_for_output "" running_window_manager
            [ "$program_state" = running ] || kill -CONT "$app_pid"
            # The outer size is the window's own again, at the frame's corner.
            wait_for_output "$corner 599 444" client_geometry
            tell_geometry "after ${manager% *}"

            # No window manager gives the window the focus any more.
            xdotool windowfocus --sync "$window"
            close_with_escape
        done
    done
}

# Counts the program's visible windows: the main window, and a context menu while it is open.
visible_windows() {
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l
}

editor_menu_scenario() {
    start_x_server
    start_window_manager 8
    start_program
    activate_window
    offer_on_clipboard '你好'
    # The box reads the clipboard when it handles the key, maybe after the script went on: the
    # clipboard keeps 你好 until xclip has served the box's request for it.
    served=$(grep -c 'Waiting for selection request number' "$work/xclip.log" || true)
    xdotool key ctrl+v
    wait_for_output "$((served + 1))" "grep -c 'Waiting for selection request number' '$work/xclip.log'"

    offer_on_clipboard '~'
    click 104 204 # the separator label, "无"
    xdotool type -- '-'
    xdotool mousemove --window "$window" 104 204 click 3
    wait_for_output 2 visible_windows
    xdotool key p # Paste, 粘贴(P)
    wait_for_output 1 visible_windows
    xdotool type -- '='

    click 536 200 # 转换: the focus leaves the editor, which stores the separator
    click 388 200 # ↓复制
    wait_for_output '-~=ni-~=hao' clipboard

    close_with_escape
}

# Presses the left button on the selection at $1 $2, leaves the box upwards a pixel at a time
# (less than the drag distance at each step, so that it is the box's auto-scroll that meets
# the drag), moves over the window's background and releases the button there.
drag_selection_upwards_out_of_box() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    for y in $(seq "$(($2 - 1))" -1 "$(($2 - 20))"); do
        xdotool mousemove --window "$window" "$1" "$y"
        sleep 0.03
    done
    xdotool mousemove --window "$window" 300 210
    sleep 0.2
    xdotool mouseup 1
    # Long enough for the auto-scroll to have started any number of drags.
    sleep 0.5
}

drag_out_of_box_scenario() {
    [ -n "$xvfb_pid" ] || start_x_server
    start_program
    activate_window
    xdotool type -- 'hello world'
    xdotool key ctrl+a
    drag_selection_upwards_out_of_box 40 12
    # A click in the box places the caret and drops nothing; the buttons work.
    click 300 100
    click 460 200 # ↑复制
    wait_for_output 'hello world' clipboard

    # The output box, read-only: its selection can be dragged out (as a copy) just the same.
    click 300 100
    xdotool key ctrl+a
    offer_on_clipboard '你好'
    served=$(grep -c 'Waiting for selection request number' "$work/xclip.log" || true)
    xdotool key ctrl+v
    wait_for_output "$((served + 1))" "grep -c 'Waiting for selection request number' '$work/xclip.log'"
    click 536 200 # 转换
    click 100 300 # the output box
    xdotool key ctrl+a
    drag_selection_upwards_out_of_box 40 236
    click 300 100 # the input box
    click 460 200 # ↑复制
    wait_for_output '你好' clipboard
    click 388 200 # ↓复制
    wait_for_output 'nihao' clipboard

    close_with_escape
}

# Tries every way of pasting into the input box; $1 says what the clipboard holds, which answers
# at once. The pastes from the clipboard and the selection each wait $2 seconds afterwards, for
# the program to take the answer in.
try_every_paste() {
    click 300 100 # the input box, without selecting anything
    for keys in ctrl+v shift+Insert; do
        xdotool key "$keys"
        sleep "$2"
    done
    xdotool mousemove --window "$window" 300 120 click 2
    sleep "$2"
    # The context menu's Paste, 粘贴(P), which may be disabled; Esc then closes the menu alone.
    xdotool mousemove --window "$window" 300 100 click 3
    wait_for_output 2 visible_windows
    xdotool key p
    sleep "$2"
    tries=0
    while [ "$(visible_windows)" -ne 1 ] && [ "$tries" -lt 10 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    [ "$(visible_windows)" -eq 1 ] || xdotool key Escape
    wait_for_output 1 visible_windows
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended on a paste with $1"
}

# The input box still holds exactly the typed text, copied out by ↑复制.
expect_typed_text() {
    click 460 200 # ↑复制
    wait_for_output 'typed text' clipboard
}

paste_without_text_scenario() {
    [ -x "$silent_owner" ] || fail "no silent selection owner given"
    start_program
    activate_window
    # Typed, not pasted, so that nothing owns the clipboard or the selection.
    xdotool type -- 'typed text'

    try_every_paste "no owner" 0.2
    expect_typed_text "no owner"

    # An owner that never answers: every way of pasting into either box, in
    # silent_owner_requests_scenario, which learns from the owner when each paste has ended
    # instead of waiting the toolkit's longest time after each.

    # An owner that says it offers text, then ends before handing it over.
    "$silent_owner" vanish >"$work/silent-owner.log" 2>&1 &
    helper_pid=$!
    wait_for_output owner "cat '$work/silent-owner.log'"
    click 300 100
    xdotool key ctrl+v
    wait "$helper_pid" 2>/dev/null || true
    helper_pid=
    expect_typed_text "an owner that went away"

    # A picture, on both the clipboard and the selection.
    printf 'PNG' | xclip -quiet -selection primary -t image/png -i >"$work/xclip-primary.log" 2>&1 &
    helper_pid=$!
    printf 'PNG' | xclip -quiet -selection clipboard -t image/png -i >"$work/xclip.log" 2>&1 &
    xclip_pid=$!
    wait_for_output image/png "xclip -o -selection clipboard -t TARGETS | grep image/png"
    try_every_paste "a picture" 0.2
    expect_typed_text "a picture"

    close_with_escape
}

# The requests the silent owner has been sent so far.
owner_requests() {
    grep -c '^request ' "$work/silent-owner.log" || true
}

# Takes the clipboard and the selection with a silent owner that tells each request it gets.
start_telling_owner() {
    if [ -n "$helper_pid" ]; then
        kill "$helper_pid"
        wait "$helper_pid" 2>/dev/null || true
    fi
    "$silent_owner" tell >"$work/silent-owner.log" 2>&1 &
    helper_pid=$!
    wait_for_output owner "head -n 1 '$work/silent-owner.log'"
}

# After a paste of $2 into $1 from the silent owner: the program asked the owner once, and
# answers again (↑复制 copies the input box as it was, which also closes an open editor).
expect_one_request() {
    click 460 200 # ↑复制
    # Until the program has handled the click the silent owner holds the clipboard, and xclip
    # would ask it (and wait for ever).
    wait_for_output 1 "grep -c '^cleared CLIPBOARD' '$work/silent-owner.log'"
    wait_for_output '你好' clipboard
    [ "$(owner_requests)" -eq 1 ] ||
        fail "$1, $2: the owner was asked $(owner_requests) times: $(grep '^request' "$work/silent-owner.log" | tr '\n' ' ')"
    start_telling_owner
}

# A paste the owner never answers waits the toolkit's whole time for the answer, five seconds
# for each request: every way of pasting, into either box, asks once, and only once.
silent_owner_requests_scenario() {
    [ -x "$silent_owner" ] || fail "no silent selection owner given"
    start_program
    activate_window
    offer_on_clipboard '你好'
    served=$(grep -c 'Waiting for selection request number' "$work/xclip.log" || true)
    xdotool key ctrl+v
    wait_for_output "$((served + 1))" "grep -c 'Waiting for selection request number' '$work/xclip.log'"
    click 104 204 # the separator label, "无"
    xdotool type -- 'x'
    click 300 100
    start_telling_owner
    # A paste from an owner that never answers may take a while; it is counted, not timed.
    wait_tries=400

    for place in "input box" "separator editor"; do
        for keys in ctrl+v shift+Insert; do
            if [ "$place" = "input box" ]; then click 300 100; else click 104 204; fi
            xdotool key "$keys"
            expect_one_request "$place" "$keys"
        done
        if [ "$place" = "input box" ]; then
            xdotool mousemove --window "$window" 300 120 click 2
        else
            click 104 204
            xdotool mousemove --window "$window" 104 204 click 2
        fi
        expect_one_request "$place" "the middle button"
        if [ "$place" = "input box" ]; then
            xdotool mousemove --window "$window" 300 100 click 3
        else
            click 104 204
            xdotool mousemove --window "$window" 104 204 click 3
        fi
        wait_for_output 2 visible_windows
        xdotool key p # 粘贴(P), greyed: nothing to paste
        xdotool key Escape
        wait_for_output 1 visible_windows
        expect_one_request "$place" "the context menu"
    done

    # Nothing reached the boxes: the editor still holds what was typed.
    click 536 200 # 转换
    click 388 200 # ↓复制
    wait_for_output 'xnixhao' clipboard
    close_with_escape
}

# Offers $1 on the clipboard and the selection as text/plain;charset=utf-8 and nothing else,
# as some programs do.
offer_utf8_only() {
    for selection in clipboard primary; do
        printf '%s' "$1" | xclip -quiet -selection "$selection" -t 'text/plain;charset=utf-8' -i \
            >"$work/xclip-$selection.log" 2>&1 &
        if [ "$selection" = clipboard ]; then xclip_pid=$!; else helper_pid=$!; fi
    done
    wait_for_output 'text/plain;charset=utf-8' "xclip -o -selection clipboard -t TARGETS | grep charset"
    wait_for_output 'text/plain;charset=utf-8' "xclip -o -selection primary -t TARGETS | grep charset"
}

# Pastes into the focused control every way: Ctrl+V, Shift+Insert, the middle button and the
# context menu's 粘贴(P), all at $1 $2; waits $3 tries of the xclip that serves the clipboard.
paste_every_way_at() {
    for keys in ctrl+v shift+Insert; do
        xdotool key "$keys"
    done
    xdotool mousemove --window "$window" "$1" "$2" click 2
    xdotool mousemove --window "$window" "$1" "$2" click 3
    wait_for_output 2 visible_windows
    xdotool key p
    tries=0
    while [ "$(visible_windows)" -ne 1 ] && [ "$tries" -lt 10 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    [ "$(visible_windows)" -eq 1 ] || xdotool key Escape
    wait_for_output 1 visible_windows
}

utf8_only_clipboard_scenario() {
    start_program
    activate_window
    offer_utf8_only '啊'
    click 300 100
    paste_every_way_at 300 100
    click 104 204 # the separator label, "无"
    paste_every_way_at 104 204
    # Four 啊 in the input box, and four as the separator before each reading.
    click 536 200 # 转换
    click 460 200 # ↑复制
    wait_for_output '啊啊啊啊' clipboard
    click 388 200 # ↓复制
    wait_for_output '啊啊啊啊a啊啊啊啊a啊啊啊啊a啊啊啊啊a' clipboard
    close_with_escape
}

# A session bus that takes the connection and never says a word: the window comes up within
# the find_window wait all the same, and works.
silent_bus_scenario() {
    start_silent_bus
    start_program
    activate_window
    xdotool type -- 'abc'
    click 460 200 # ↑复制
    wait_for_output abc clipboard
    close_with_escape
    # One line says why assistive technology is off, and nothing else is said.
    [ "$(grep -vc XDG_RUNTIME_DIR "$work/pelmora-stderr.log")" -eq 1 ] &&
        grep -qx 'pelmora: the session bus does not answer; running without assistive technology' \
            "$work/pelmora-stderr.log" ||
        fail "not the one line on standard error: $(cat "$work/pelmora-stderr.log")"
}

no_display_scenario() {
    # No display named at all, and one with no server behind it.
    for display in '' ':65000'; do
        status=0
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" \
            >"$work/stdout.log" 2>"$work/stderr.log" || status=$?
        [ "$status" -eq 255 ] || fail "DISPLAY='$display': exit code $status, expected 255 (-1)"
        [ "$(wc -l <"$work/stderr.log")" -eq 1 ] || fail "DISPLAY='$display': not one line"
        grep -q '^pelmora: no usable display' "$work/stderr.log" ||
            fail "DISPLAY='$display': $(cat "$work/stderr.log")"
        if ! grep -q 'Wayland' "$work/stderr.log" || ! grep -q 'X server' "$work/stderr.log"; then
            fail "DISPLAY='$display': not worded for Wayland and X11: $(cat "$work/stderr.log")"
        fi
        [ ! -s "$work/stdout.log" ] || fail "DISPLAY='$display': wrote to standard output"
    done
    # Standard error a pipe whose reader has gone: the line cannot be written, and the exit
    # code is still the program's own, not that of SIGPIPE.
    status=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65000 python3 -c '
import os, subprocess, sys
reader, writer = os.pipe()
os.close(reader)
print(subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=writer))
' "$program")
    [ "$status" -eq 255 ] || fail "standard error a closed pipe: exit code $status, expected 255 (-1)"
}

# The desktop's browser is a stand-in here, the default for web pages through mimeapps.list,
# that writes down what it was asked to open.
about_link_scenario() {
    mkdir -p "$work/config" "$work/data/applications"
    mkdir -m 700 "$work/runtime"
    printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s"\n' "$work/opened" >"$work/browser"
    chmod +x "$work/browser"
    printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\n' "$work/browser" \
        >"$work/data/applications/browser.desktop"
    printf '[Default Applications]\ntext/html=browser.desktop\n' >"$work/config/mimeapps.list"
    export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config"
    export XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share XDG_RUNTIME_DIR="$work/runtime"
    page=$(realpath "$(dirname "$program")/../share/doc/pelmora/about.html")

    start_program
    click 532 400 # 关于作者
    # GIO hands a %u field code a local page by its path rather than a file:// address.
    wait_for_output "$page" "sed 's|^file://||' '$work/opened'"
    grep -q '作者：Pelmora 开发组' "$page" || fail "the about page names no authors"
    close_with_escape
    [ ! -s "$work/pelmora-stderr.log" ] || fail "wrote to standard error"

    # A browser that keeps running is watched for a while after its start; Esc meanwhile ends
    # the program cleanly, and the browser goes on.
    printf '#!/bin/sh\necho $$ >"%s"\nexec sleep 30\n' "$work/browser.pid" >"$work/browser"
    "$program" >"$work/pelmora-stdout.log" 2>"$work/pelmora-stderr.log" &
    app_pid=$!
    window=$(find_window Pelmora)
    click 532 400 # 关于作者
    wait_for_output yes "[ -s '$work/browser.pid' ] && echo yes"
    close_with_escape
    kill -0 "$(cat "$work/browser.pid")" || fail "the browser was stopped"
    kill "$(cat "$work/browser.pid")"
    [ ! -s "$work/pelmora-stderr.log" ] || fail "wrote to standard error"
}

# A session bus at $work/bus that takes every connection and never says a word; it becomes the
# session bus of what is started from here on.
start_silent_bus() {
    python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(16)
print("listening", flush=True)
held = []
while True:
    held.append(server.accept()[0])
' "$work/bus" >"$work/bus.log" 2>&1 &
    helper_pid=$!
    wait_for_output listening "cat '$work/bus.log'"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
    export DBUS_SESSION_BUS_ADDRESS
}

# Types into the input box and copies it out with ↑复制: the window answers.
expect_responsive() {
    click 100 50
    xdotool key ctrl+a
    xdotool type -- "$1"
    click 460 200 # ↑复制
    wait_for_output "$1" clipboard
}

# The standard descriptors $2... of the running program, closed by its parent, are /dev/null.
expect_standard_descriptors_null() {
    case_name=$1
    shift
    for fd in "$@"; do
        [ "$(readlink "/proc/$app_pid/fd/$fd")" = /dev/null ] ||
            fail "$case_name: descriptor $fd is $(readlink "/proc/$app_pid/fd/$fd")"
    done
}

# A parent that closed standard error (and input and output) must not have the program write
# its warnings into the next file it opens, the X connection: the toolkit warns of a missing
# runtime folder, and the program itself of a silent session bus.
closed_descriptors_scenario() {
    start_x_server
    env -u XDG_RUNTIME_DIR "$program" 2>&- &
    app_pid=$!
    window=$(find_window Pelmora)
    expect_standard_descriptors_null "standard error closed" 2
    activate_window
    expect_responsive 'abc'
    close_with_escape

    start_silent_bus
    env -u XDG_RUNTIME_DIR "$program" <&- >&- 2>&- &
    app_pid=$!
    window=$(find_window Pelmora)
    expect_standard_descriptors_null "all three closed, a silent bus" 0 1 2
    activate_window
    expect_responsive 'def'
    close_with_escape
}

# The desktop's browser is a stand-in that writes down the session bus and the Wayland frame
# wait it was started with; its own environment is the user's.
silent_bus_link_scenario() {
    mkdir -p "$work/config" "$work/data/applications"
    # shellcheck disable=SC2016 # the browser script expands them
    printf '#!/bin/sh\nprintf "%%s %%s\\n" "${DBUS_SESSION_BUS_ADDRESS-unset}" "${QT_WAYLAND_FRAME_CALLBACK_TIMEOUT-unset}" >"%s"\n' \
        "$work/opened" >"$work/browser"
    chmod +x "$work/browser"
    printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\n' "$work/browser" \
        >"$work/data/applications/browser.desktop"
    printf '[Default Applications]\ntext/html=browser.desktop\n' >"$work/config/mimeapps.list"
    export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config"
    export XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share
    unset QT_WAYLAND_FRAME_CALLBACK_TIMEOUT
    start_silent_bus

    start_program
    activate_window
    click 532 400 # 关于作者
    wait_for_output "unix:path=$work/bus unset" "cat '$work/opened'"
    expect_responsive 'after the link'
    close_with_escape
}

# Address-space limits around those at which the start once waited for ever on the session
# bus's thread: each start ends with the window shown, or with exit code -1, within a bound.
address_space_limits_scenario() {
    start_x_server
    for mib in 100 108 112 114 115 116 118 124 132 145 160; do
        prlimit --as=$((mib * 1024 * 1024)) "$program" >"$work/stdout.log" 2>"$work/stderr.log" &
        app_pid=$!
        outcome=
        tries=0
        window_seen=0
        while [ -z "$outcome" ]; do
            # The fatal error's box, a process of its own that the program started and waits
            # for: only a child of this start's counts, never one an earlier start left.
            children=$(pgrep -P "$app_pid" 2>/dev/null || true)
            box=
            for child in $children; do
                box=$(xdotool search --onlyvisible --pid "$child" 2>/dev/null | head -n 1)
                [ -z "$box" ] || break
            done
            if ! kill -0 "$app_pid" 2>/dev/null; then
                outcome=ended
            elif [ -n "$box" ]; then
                outcome=box
                xdotool windowfocus --sync "$box" key Return
            else
                # The window is mapped before it paints, and its first painting starts threads
                # too: a start that fails there shows the box over the window. A window counts
                # once it has stayed a second with no process of the program's beside it.
                window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)
                if [ -z "$children" ] && [ -n "$window" ]; then
                    window_seen=$((window_seen + 1))
                else
                    window_seen=0
                fi
                [ "$window_seen" -le 10 ] || outcome=window
            fi
            if [ -z "$outcome" ]; then
                tries=$((tries + 1))
                [ "$tries" -le 300 ] || fail "$mib MiB: neither a window nor an end after 30 s"
                sleep 0.1
            fi
        done
        status=0
        if [ "$outcome" = window ]; then
            kill "$app_pid"
            wait "$app_pid" 2>/dev/null || true
        else
            wait "$app_pid" || status=$?
            [ "$status" -eq 255 ] ||
                fail "$mib MiB: exit code $status, expected 255 (-1): $(cat "$work/stderr.log")"
            [ "$outcome" = box ] || [ -s "$work/stderr.log" ] || fail "$mib MiB: ended without a word"
        fi
        app_pid=
        echo "$mib MiB: $outcome"
    done
}

# No thread of GLib's can start: the link's look-up needs one. The press ends as a failed
# opening with the window still working, or with the fatal error (its box closed with the
# keyboard, or its text on standard error) and exit code -1; never by a signal.
link_without_threads_scenario() {
    preload=$silent_owner
    [ -f "$preload" ] || fail "no library given to preload"
    # A page that exists, so that the press looks for its program.
    [ -f "$(dirname "$program")/../share/doc/pelmora/about.html" ] || fail "no about page"
    mkdir -p "$work/config" "$work/data/applications"
    printf '#!/bin/sh\necho opened >"%s"\n' "$work/opened" >"$work/browser"
    chmod +x "$work/browser"
    printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\n' "$work/browser" \
        >"$work/data/applications/browser.desktop"
    printf '[Default Applications]\ntext/html=browser.desktop\n' >"$work/config/mimeapps.list"
    export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config"
    export XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share

    start_x_server
    LD_PRELOAD=$preload ASAN_OPTIONS=verify_asan_link_order=0 "$program" \
        >"$work/pelmora-stdout.log" 2>"$work/pelmora-stderr.log" &
    app_pid=$!
    window=$(find_window Pelmora)
    click 532 400 # 关于作者
    tries=0
    box=
    while kill -0 "$app_pid" 2>/dev/null && [ -z "$box" ] && [ "$tries" -lt 50 ]; do
        tries=$((tries + 1))
        sleep 0.1
        # The box is a process of its own, which the program started and waits for.
        box=$(xdotool search --all --onlyvisible --name '^错误$' 2>/dev/null | head -n 1 || true)
    done
    if [ -n "$box" ]; then
        xdotool windowfocus --sync "$box"
        xdotool key Return # OK
    fi
    if [ -n "$box" ] || ! kill -0 "$app_pid" 2>/dev/null; then
        status=0
        wait "$app_pid" || status=$?
        app_pid=
        [ "$status" -eq 255 ] || fail "exit code $status after the press, expected 255 (-1)"
        echo "ended with the fatal error$([ -n "$box" ] && echo ", its box shown")"
    else
        [ ! -s "$work/opened" ] || fail "the browser started although GLib could start no thread"
        activate_window
        expect_responsive 'after the link'
        close_with_escape
        echo "a failed opening"
    fi
}

case "$scenario" in
closed-descriptors) closed_descriptors_scenario ;;
silent-bus-link) silent_bus_link_scenario ;;
address-space-limits) address_space_limits_scenario ;;
link-without-threads) link_without_threads_scenario ;;
window) window_scenario ;;
separator-clipboard) separator_clipboard_scenario ;;
large-text) large_text_scenario ;;
no-display) no_display_scenario ;;
paste-without-text) paste_without_text_scenario ;;
silent-bus) silent_bus_scenario ;;
fatal-error) fatal_error_scenario ;;
about-link) about_link_scenario ;;
tall-title-bar) tall_title_bar_scenario ;;
moved-window) moved_window_scenario ;;
editor-menu) editor_menu_scenario ;;
silent-owner-requests) silent_owner_requests_scenario ;;
utf8-only-clipboard) utf8_only_clipboard_scenario ;;
drag-out-of-box) drag_out_of_box_scenario ;;
window-manager-replaced) window_manager_replaced_scenario ;;
window-manager-gone) window_manager_gone_scenario ;;
drag-out-of-box-under-openbox)
    start_x_server
    start_window_manager 8
    drag_out_of_box_scenario
    ;;
*) fail "unknown scenario $scenario" ;;
esac
echo "PASS: $scenario"
