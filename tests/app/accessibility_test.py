#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The built program as a screen reader sees it, over the desktop's accessibility bus.

    dbus-run-session -- accessibility_test.py PELMORA

Starts an X server, the accessibility bus (at-spi2-core's launcher) and the program, then
drives the program through AT-SPI alone, as assistive technology would: finds every control by
its role and name, types into the input box, presses "转换" and reads the result, opens the
separator editor through the label's action, sets a separator and converts with it, and presses
the author link; at the end Esc closes it, which must exit with code 0. The link's opener is
faked twice over, for either way a desktop may be asked: an `xdg-open` first on the PATH, and
a desktop entry that private XDG folders make the default for web addresses, file addresses
and HTML documents. Either records the address it is given.

Needs Xvfb, xdotool, at-spi2-core, python3-pyatspi, and a D-Bus session of its own
(dbus-run-session).
"""

import os
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

TIMEOUT = 20.0
BUS_LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]
FAKE_BROWSER = "pelmora-test-browser.desktop"
HANDLED_TYPES = [
    "x-scheme-handler/http",
    "x-scheme-handler/https",
    "x-scheme-handler/file",
    "text/html",
]


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
    """Calls probe until it gives something true, handling accessibility events meanwhile."""
    from gi.repository import GLib

    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            result = probe()
        except Failure:
            raise
        except Exception as error:  # the tree is still being built
            last = error
        else:
            if result:
                return result
            last = result
        time.sleep(0.05)
    raise Failure(f"{what}: gave up after {timeout} s (last: {last!r})")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def fake_desktop(work):
    """A PATH and XDG folders whose only way of opening an address records it."""
    record = os.path.join(work, "opened")
    opener = os.path.join(work, "bin", "xdg-open")
    write(opener, f'#!/bin/sh\nprintf "%s\\n" "$1" >>"{record}"\n')
    os.chmod(opener, 0o755)
    data = os.path.join(work, "data")
    config = os.path.join(work, "config")
    types = "".join(t + ";" for t in HANDLED_TYPES)
    write(
        os.path.join(data, "applications", FAKE_BROWSER),
        "[Desktop Entry]\nType=Application\nName=Test browser\n"
        f"Exec={opener} %u\nMimeType={types}\n",
    )
    write(
        os.path.join(config, "mimeapps.list"),
        "[Default Applications]\n" + "".join(f"{t}={FAKE_BROWSER}\n" for t in HANDLED_TYPES),
    )
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP", "BROWSER"):
        env.pop(name, None)
    env.update(
        PATH=os.path.dirname(opener) + os.pathsep + env.get("PATH", "/usr/bin:/bin"),
        HOME=os.path.join(work, "home"),
        XDG_DATA_HOME=data,
        XDG_CONFIG_HOME=config,
        XDG_RUNTIME_DIR=runtime,
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
    )
    return env, record


def start_x_server(work, processes):
    # -noreset: the bus launcher's X connection comes and goes before the program's, and a
    # server that resets when its last client leaves would refuse the program meanwhile.
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "w")
    processes.append(
        subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=log, stderr=log,
        )
    )
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number


def start_accessibility_bus(work, processes):
    from gi.repository import Gio, GLib

    launcher = next((path for path in BUS_LAUNCHERS if os.access(path, os.X_OK)), None)
    if launcher is None:
        raise Failure("no at-spi-bus-launcher: is at-spi2-core installed?")
    log = open(os.path.join(work, "bus.log"), "w")
    processes.append(
        subprocess.Popen([launcher, "--launch-immediately"], stdout=log, stderr=log)
    )
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def has_owner():
        reply = session.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
            Gio.DBusCallFlags.NONE, -1, None,
        )
        return reply.unpack()[0]

    wait_for("the accessibility bus", has_owner)


def children(accessible):
    return [child for child in accessible if child is not None]


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(accessible, name="Press"):
    names = actions(accessible)
    if name not in names:
        raise Failure(f"{accessible.getRoleName()} {accessible.name!r} has no {name} action")
    accessible.queryAction().doAction(names.index(name))


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def has_state(accessible, state):
    return accessible.getState().contains(state)


def find(frame, role, name):
    """The one direct child of the window with this role (a pyatspi.ROLE_ constant: the roles'
    names differ between AT-SPI releases, "push button" becoming "button") and name."""
    found = [c for c in children(frame) if c.getRole() == role and c.name == name]
    if len(found) != 1:
        tree = [(c.getRoleName(), c.name) for c in children(frame)]
        raise Failure(f"{len(found)} controls are a {role} named {name!r}; the window holds {tree}")
    return found[0]


def normalised(address):
    """An address as an opener may be handed it: a file address may come as its path."""
    parts = urllib.parse.urlsplit(address)
    if parts.scheme == "file":
        return urllib.parse.unquote(parts.path)
    return urllib.parse.unquote(address)


def check(condition, message):
    if not condition:
        raise Failure(message)


def clipboard_text():
    result = subprocess.run(
        ["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10
    )
    return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None


def run(program, work, processes):
    # A desktop's own accessibility bus, named outright, would take the place of this session's.
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    env, record = fake_desktop(work)
    start_x_server(work, processes)
    env["DISPLAY"] = os.environ["DISPLAY"]
    start_accessibility_bus(work, processes)

    import pyatspi

    log = open(os.path.join(work, "pelmora.log"), "w")
    app_process = subprocess.Popen([program], env=env, stdout=log, stderr=log)
    processes.append(app_process)

    def application():
        check(app_process.poll() is None, f"the program ended with {app_process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        return next(
            (a for a in children(desktop) if a.get_process_id() == app_process.pid), None
        )

    app = wait_for("the program on the accessibility bus", application)
    frame = wait_for(
        "its window",
        lambda: next((c for c in children(app) if c.getRole() == pyatspi.ROLE_FRAME), None),
    )
    check(frame.name == "Pelmora", f"window named {frame.name!r}")
    wait_for("the ten controls", lambda: len(children(frame)) == 10)

    # Every control by role and name.
    input_box = find(frame, pyatspi.ROLE_TEXT, "输入文字")
    output_box = find(frame, pyatspi.ROLE_TEXT, "拼音结果")
    editor = find(frame, pyatspi.ROLE_TEXT, "分隔符")
    convert = find(frame, pyatspi.ROLE_PUSH_BUTTON, "转换")
    for caption in ("↓复制", "↑复制"):
        button = find(frame, pyatspi.ROLE_PUSH_BUTTON, caption)
        check("Press" in actions(button), f"{caption}: no Press")
    find(frame, pyatspi.ROLE_LABEL, "分隔符：")
    # The separator's label is reached by Tab and pressed by keys: a button to a screen reader.
    separator = find(frame, pyatspi.ROLE_PUSH_BUTTON, "无")
    check(has_state(separator, pyatspi.STATE_FOCUSABLE), "the separator label takes no focus")
    keys = separator.queryAction().getKeyBinding(0)
    check("F2" in keys and "Space" in keys, f"separator label keys {keys!r}")
    link = find(frame, pyatspi.ROLE_LINK, "关于作者")
    labels = [c.name for c in children(frame) if c.getRole() == pyatspi.ROLE_LABEL]
    check(len(labels) == 2 and all(labels), f"labels {labels}")
    check(has_state(input_box, pyatspi.STATE_EDITABLE), "the input box is not editable")
    check(not has_state(output_box, pyatspi.STATE_EDITABLE), "the output box is editable")
    check(has_state(output_box, pyatspi.STATE_READ_ONLY), "the output box is not read-only")
    check(not has_state(editor, pyatspi.STATE_SHOWING), "the separator editor shows at start")
    check(actions(separator)[:1] == ["Press"], f"separator label actions {actions(separator)}")
    check(actions(link) == ["Press"], f"link actions {actions(link)}")
    check(link.description, "the link does not say where it leads")

    # Type, convert, read the result; the output box announces its new text.
    inserted = []
    listener = lambda event: inserted.append(event.source)  # noqa: E731
    pyatspi.Registry.registerEventListener(listener, "object:text-changed:insert")
    input_box.queryEditableText().setTextContents("Hello, 世界!")
    wait_for("the typed input", lambda: text_of(input_box) == "Hello, 世界!")
    press(convert)
    wait_for("the result", lambda: text_of(output_box) == "shijie")
    wait_for("the result announced", lambda: output_box in inserted)

    # The read-only output box refuses every change that assistive technology can ask for. The
    # clipboard holds the input's text first, so that a paste let through would show.
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, "↑复制"))
    wait_for("the input on the clipboard", lambda: clipboard_text() == "Hello, 世界!")

    def attempt(change):
        try:
            change(output_box.queryEditableText())
        except Exception:  # no editable-text interface: refused
            pass
        time.sleep(0.2)
        check(text_of(output_box) == "shijie", f"the output box was changed: {text_of(output_box)!r}")

    attempt(lambda text: text.setTextContents("changed"))
    attempt(lambda text: text.insertText(0, "changed", len("changed")))
    attempt(lambda text: text.deleteText(0, 2))
    attempt(lambda text: text.cutText(0, 2))
    attempt(lambda text: text.pasteText(0))
    attempt(lambda text: text.pasteText(len("shijie")))

    # The separator: opened through the label's action, typed, closed by moving the focus.
    press(separator)
    wait_for("the open editor", lambda: has_state(editor, pyatspi.STATE_SHOWING))
    check(has_state(editor, pyatspi.STATE_FOCUSED), "the editor has no focus")
    check(not has_state(separator, pyatspi.STATE_SHOWING), "the label still shows")
    editor.queryEditableText().setTextContents("-")
    input_box.queryComponent().grabFocus()
    wait_for("the label naming the new separator", lambda: separator.name == "-")
    check(not has_state(editor, pyatspi.STATE_SHOWING), "the editor still shows")
    press(convert)
    wait_for("the result with the separator", lambda: text_of(output_box) == "-shi-jie")

    # The link opens its address.
    target = link.description
    press(link)

    def opened():
        if not os.path.exists(record):
            return None
        with open(record, encoding="utf-8") as lines:
            return lines.read().splitlines()

    addresses = wait_for("the address handed to the opener", opened)
    wait_for("the link visited", lambda: has_state(link, pyatspi.STATE_VISITED))
    same = normalised(addresses[0]) == normalised(target)
    check(addresses == addresses[:1] and same, f"opened {addresses}, the link says {target!r}")
    pyatspi.Registry.deregisterEventListener(listener, "object:text-changed:insert")

    close_with_escape(app_process)


def close_with_escape(app_process):
    """Ends the program as a user would, so that it exits through its exit routine: without a
    window manager only a click gives its window the keyboard."""
    def xdotool(*arguments):
        return subprocess.run(
            ["xdotool", *arguments], capture_output=True, text=True, check=True
        ).stdout.strip()

    window = xdotool("search", "--onlyvisible", "--pid", str(app_process.pid),
                     "--name", "^Pelmora$").split()[0]
    xdotool("mousemove", "--window", window, "100", "50", "click", "1")
    wait_for("the window's keyboard focus", lambda: xdotool("getwindowfocus") == window)
    xdotool("key", "Escape")
    try:
        status = app_process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("Esc did not close the program")
    check(status == 0, f"exit code {status} after Esc")


def run_test(name, test, logs):
    """Runs test(work, processes) in a work folder of its own, ends every process it started, and
    says PASS or FAIL; on a Failure it prints what logs(work) gives, (title, text) pairs, and
    exits with 1."""
    processes = []
    with tempfile.TemporaryDirectory() as work:
        try:
            test(work, processes)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            for title, text in logs(work):
                print(f"--- {title}\n{text}", file=sys.stderr)
            sys.exit(1)
        finally:
            for process in reversed(processes):
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
    print(f"PASS: {name}")


def every_log(work):
    for name in sorted(os.listdir(work)):
        path = os.path.join(work, name)
        if name.endswith(".log") and os.path.getsize(path):
            with open(path, encoding="utf-8", errors="replace") as log:
                yield name, log.read()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    run_test("accessibility", lambda work, processes: run(program, work, processes), every_log)


if __name__ == "__main__":
    main()
