#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Bursts of a compositor's own maximise and fullscreen keys keep the program and its texts.

    dbus-run-session -- wayland_burst_test.py PELMORA [ROUNDS]

Starts an X server, weston on it (its x11 backend, so that xdotool's keys reach the
compositor), the accessibility bus, and the program as a native Wayland client with its
protocol logged. Puts a text into the input box, converts it with a separator, all through
AT-SPI; then presses weston's keys super+shift+m, m, f, m, f, f in one burst, ROUNDS times
(8 by default). weston answers such a burst with states that no size satisfies and ends the
connection (most bursts on Debian 12's weston 10 and 13's weston 14). After each burst, once
the protocol has been quiet for two seconds: the program runs under the same process id, its
window is back at its own size, and both boxes and the separator hold what they held. At the
end Esc closes it, which must exit with code 0.

Needs Xvfb, xdotool, weston, at-spi2-core, python3-pyatspi and a D-Bus session of its own.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility_test import (  # noqa: E402
    Failure, check, children, fake_desktop, find, press, run_test, start_accessibility_bus,
    start_x_server, text_of, wait_for,
)

BURST = ["super+shift+m", "super+shift+m", "super+shift+f",
         "super+shift+m", "super+shift+f", "super+shift+f"]
INPUT = "汉字文本：第一行 Pelmora\n第二行没有空格" + "汉字" * 400
SEPARATOR = "-"
GEOMETRY = re.compile(r"-> xdg_surface[@#]\d+\.set_window_geometry\([^,]*, [^,]*, (\d+), (\d+)\)")
CONNECTION_ENDED = "The Wayland connection experienced a fatal error"


def read(path):
    with open(path, encoding="utf-8", errors="replace") as log:
        return log.read()


def start_weston(work, env, processes):
    socket = "pelmora-test"
    # No configuration of the machine's: the default shell, its key bindings, no on-screen
    # keyboard.
    config = os.path.join(work, "weston.ini")
    with open(config, "w") as out:
        out.write("[input-method]\npath=\n")
    log = open(os.path.join(work, "weston.log"), "w")
    processes.append(subprocess.Popen(
        ["weston", "--backend=x11-backend.so", f"--socket={socket}", "--width=1280",
         "--height=1024", f"--config={config}"], env=env, stdout=log, stderr=log))
    wait_for("weston's socket",
             lambda: os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], socket)))
    return socket


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, capture_output=True, timeout=30)


def run(program, work, processes, rounds):
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    env, _ = fake_desktop(work)
    start_x_server(work, processes)
    env["DISPLAY"] = os.environ["DISPLAY"]
    start_accessibility_bus(work, processes)
    socket = start_weston(work, env, processes)

    import pyatspi

    protocol = os.path.join(work, "protocol.log")
    app_env = dict(env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=socket, WAYLAND_DEBUG="client")
    del app_env["DISPLAY"]
    app_process = subprocess.Popen([program], env=app_env, stdout=subprocess.DEVNULL,
                                   stderr=open(protocol, "w"))
    processes.append(app_process)

    def geometries():
        return GEOMETRY.findall(read(protocol))

    def controls():
        """The window's controls, from the program as the accessibility bus has it now: a
        program started anew is a new application there."""
        check(app_process.poll() is None, f"the program ended with {app_process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        app = next((a for a in children(desktop) if a.get_process_id() == app_process.pid), None)
        frame = next((c for c in children(app) if c.getRole() == pyatspi.ROLE_FRAME), None)
        if frame is None or len(children(frame)) != 10:
            return None
        try:
            return found(frame)
        except Failure:  # a tree still being built
            return None

    def found(frame):
        return {
            "input": find(frame, pyatspi.ROLE_TEXT, "输入文字"),
            "output": find(frame, pyatspi.ROLE_TEXT, "拼音结果"),
            "editor": find(frame, pyatspi.ROLE_TEXT, "分隔符"),
            "convert": find(frame, pyatspi.ROLE_PUSH_BUTTON, "转换"),
            # Named by the separator it shows.
            "separator": next(c for c in children(frame) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON
                              and c.name not in ("转换", "↓复制", "↑复制")),
        }

    # A program just started registers on the bus while its first windows are made.
    window = wait_for("the program on the accessibility bus", controls, timeout=60)
    window["input"].queryEditableText().setTextContents(INPUT)
    wait_for("the input", lambda: text_of(window["input"]) == INPUT)
    press(window["separator"])
    wait_for("the open editor",
             lambda: window["editor"].getState().contains(pyatspi.STATE_SHOWING))
    window["editor"].queryEditableText().setTextContents(SEPARATOR)
    wait_for("the separator typed", lambda: text_of(window["editor"]) == SEPARATOR)
    # Taking the focus away stores the separator, as a click elsewhere does.
    window["input"].queryComponent().grabFocus()
    wait_for("the label naming the separator", lambda: window["separator"].name == SEPARATOR)
    press(window["convert"])

    try:
        wait_for("the result", lambda: text_of(window["output"]).startswith("-han-zi-wen-ben"))
    except Failure:
        raise Failure(f"the result: the output box holds {text_of(window['output'])[:40]!r}")
    texts = (text_of(window["input"]), text_of(window["output"]), window["separator"].name)
    check(texts[2] == SEPARATOR, f"the separator label says {texts[2]!r}")
    # By now the window has been fitted to its frame.
    own_size = wait_for("the window's geometry", geometries)[-1]

    # The keys go to the X window under the pointer: weston's.
    xdotool("mousemove", "640", "512")
    for number in range(1, rounds + 1):
        xdotool("key", *BURST)

        # Frames come as long as the caret blinks; the window's states and sizes settle.
        def states():
            return sum(1 for line in read(protocol).splitlines()
                       if "xdg_toplevel" in line or "xdg_surface" in line)

        def quiet():
            before = states()
            time.sleep(2)
            return states() == before

        wait_for(f"round {number}: a quiet protocol", quiet, timeout=120)
        check(app_process.poll() is None,
              f"round {number}: the program ended with {app_process.returncode}")
        wait_for(f"round {number}: the window back at {own_size}",
                 lambda: geometries()[-1] == own_size, timeout=60)

        def same_texts():
            window = controls()
            return window and (text_of(window["input"]), text_of(window["output"]),
                               window["separator"].name) == texts

        wait_for(f"round {number}: the texts as they were", same_texts, timeout=60)

    ended = read(protocol).count(CONNECTION_ENDED)
    print(f"{rounds} bursts, of which {ended} ended the compositor's connection")
    xdotool("key", "Escape")
    try:
        status = app_process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("Esc did not close the program")
    check(status == 0, f"exit code {status} after Esc")


def last_lines(work):
    """The ends of the compositor's and the program's logs: their states and errors."""
    for name in ("weston.log", "protocol.log"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            lines = read(path).splitlines()
            states = [line for line in lines if "xdg_toplevel" in line or "error" in line]
            yield f"{name} (last lines)", "\n".join((states or lines)[-20:])
    # The program's own lines, which are not the protocol's.
    own = [line for line in read(os.path.join(work, "protocol.log")).splitlines()
           if not line.startswith("[")]
    yield "the program's own lines (last)", "\n".join(own[-15:])


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 8
    run_test("wayland bursts", lambda work, processes: run(program, work, processes, rounds),
             last_lines)


if __name__ == "__main__":
    main()
