#!/usr/bin/python3
"""The built program as a screen reader sees it: on its own Xvfb with openbox, a private session
bus with the accessibility bus and registry, the program's clock a few seconds before a full
minute. Walks the accessibility tree with pyatspi: the calendar frame, the menus File and
Options with their items, today's cell by its name, the event editor's fields by their labels
after opening it by keyboard alone, and the reminder dialog's text and buttons, whose Mark As
Done is pressed through the accessible action; the saved calendar then has the event done.

Usage: screen_reader_display_test.py NUDGELET_BINARY. Exits 77 (skipped) when a tool is missing.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TOOLS = ["Xvfb", "openbox", "dbus-daemon", "xdotool"]
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

BAR = "=" * 70
CALENDAR = BAR + """
Nudgelet for OS/2 - test calendar
Version 1.00 - tests
""" + BAR + """
CalWindow=300,200,800,600,0
ToDoWindow=20,20,300,200,0
NumReminders=2
Event=0,1,7,12,25,2026,10,16,0,4,1,0,0,DEFAULT.WAV,Standup
Event=0,0,7,12,25,2026,10,0,1,4,1,0,0,DEFAULT.WAV,Dentist
"""
DONE_LINE = "Event=0,1,7,12,25,2026,10,0,1,4,1,0,0,DEFAULT.WAV,Dentist"


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def spawn(argv, env, **kw):
    return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, **kw)


def start_display(env):
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=[write], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    env["DISPLAY"] = ":" + number.decode().strip()
    return server


def start_bus(env):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, env=env)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
    return bus


class Failures:
    def __init__(self):
        self.count = 0

    def check(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            self.count += 1
        return ok


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(sys.argv[1])
    for tool in TOOLS:
        if not shutil.which(tool):
            skip(tool + " is not installed")
    if not os.path.exists(FAKETIME):
        skip("faketime is not installed")
    if not os.path.exists(BUS_LAUNCHER):
        skip("at-spi2-core (the accessibility bus) is not installed")
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    work = tempfile.mkdtemp(prefix="nudgelet-screen-reader-")
    env["HOME"] = work
    env["XDG_RUNTIME_DIR"] = work
    procs = []
    failures = Failures()
    try:
        procs.append(start_display(env))
        procs.append(spawn(["openbox"], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        procs.append(start_bus(env))
        # In a process group of its own: the accessibility bus it starts is its child, and
        # goes with it.
        procs.append(spawn([BUS_LAUNCHER, "--launch-immediately"], env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           start_new_session=True))
        # pyatspi finds the accessibility bus through the session bus it starts on.
        os.environ.update(env)
        try:
            import pyatspi
        except ImportError:
            skip("python3-pyatspi is not installed")
        with open(os.path.join(work, "work.cal"), "w") as f:
            f.write(CALENDAR)
        # The clock starts four seconds before 10:16: the Dentist's reminder comes up then.
        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           LD_PRELOAD=FAKETIME, FAKETIME="@2026-12-25 10:15:56",
                           FAKETIME_DONT_FAKE_MONOTONIC="1",
                           ASAN_OPTIONS="verify_asan_link_order=0")
        program = spawn([binary, "work.cal"], program_env, cwd=work)
        procs.append(program)
        walk(pyatspi, env, program, failures)
        program.send_signal(signal.SIGTERM)
        status = program.wait(timeout=15)
        failures.check(status == 0, "the program ends with status 0 on SIGTERM")
        with open(os.path.join(work, "work.cal")) as f:
            saved = f.read()
        failures.check(DONE_LINE in saved, "the reminder pressed through its action is saved done")
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait()
            if p.args[0] == BUS_LAUNCHER:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        if failures.count == 0:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("calendar and files kept in " + work)
    print("%d checks failed" % failures.count)
    return 1 if failures.count else 0


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def find(acc, role=None, name=None, prefix=None, depth=12):
    """The first accessible under acc (breadth first) of that role and name."""
    level = [acc]
    for _ in range(depth):
        nxt = []
        for a in level:
            for c in children(a):
                if c is None:
                    continue
                if (role is None or c.getRoleName() == role) and \
                   (name is None or c.name == name) and \
                   (prefix is None or (c.name or "").startswith(prefix)):
                    return c
                nxt.append(c)
        level = nxt
    return None


def text_of(acc):
    """What a text field holds; "" for an accessible without text."""
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def dump(acc, depth=0, lines=None, limit=120):
    lines = [] if lines is None else lines
    if len(lines) >= limit:
        return lines
    states = acc.getState().getStates()
    marks = [n for n, s in (("focused", "STATE_FOCUSED"), ("checked", "STATE_CHECKED"),
                            ("editable", "STATE_EDITABLE"))
             if getattr(__import__("pyatspi"), s) in states]
    lines.append("  " * depth + "[%s] %r %s" % (acc.getRoleName(), acc.name, " ".join(marks)))
    for c in children(acc):
        # Of the 42 days, today's is shown.
        if c is not None and c.getRoleName() != "separator" and \
           (c.getRoleName() != "table cell" or "today" in (c.name or "")):
            dump(c, depth + 1, lines, limit)
    return lines


def wait_for(what, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        found = what()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def application(pyatspi):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and (app.name or "").lower() == "nudgelet":
            return app
    return None


def walk(pyatspi, env, program, failures):
    check = failures.check
    app = wait_for(lambda: application(pyatspi), 20)
    if not check(app is not None, "the program is on the accessibility bus"):
        return
    calendar = wait_for(lambda: find(app, "frame", "Nudgelet", depth=1))
    if not check(calendar is not None, "the calendar frame is found by its name"):
        print("\n".join(dump(app)))
        return
    for entry, item in (("File", "Exit..."), ("Options", "Reminders...")):
        menu = find(calendar, "menu item", entry)
        if check(menu is not None, "the menu bar has " + entry):
            names = [c.name for c in children(menu)]
            check(item in names, "%s holds %s (%s)" % (entry, item, ", ".join(names)))
    table = find(calendar, "table", "December 2026")
    if check(table is not None, "the month is a table named December 2026"):
        check(table.childCount == 42, "of 42 cells")
        today = find(table, "table cell",
                     name="Friday 25 December 2026, today: Dentist, 10:00; Standup, 10:16, done")
        check(today is not None, "today's cell is named with its weekday, date and events (%s)"
              % [c.name for c in children(table) if "today" in (c.name or "")])

    # The reminder comes up at 10:16 as an alert; Mark As Done is pressed through its action.
    alert = wait_for(lambda: find(app, "alert", "Nudgelet Reminder...", depth=1), 20)
    if check(alert is not None, "the reminder dialog is an alert"):
        texts = [text_of(c) for c in children(alert) if c.getRoleName() == "text"]
        check(any("Dentist" in t for t in texts), "its text names the event (%s)" % texts)
        buttons = {c.name: c for c in children(alert) if c.getRoleName() == "push button"}
        print("\n".join(dump(alert)))
        check({"Mark As Done", "Revise Event", "Erase"} <= set(buttons),
              "its buttons (%s)" % ", ".join(buttons))
        if "Mark As Done" in buttons:
            action = buttons["Mark As Done"].queryAction()
            action.doAction(0)
            gone = wait_for(lambda: None if find(app, "alert", depth=1) else True, 10)
            check(gone is not None, "pressing Mark As Done closes the dialog")

    # The event editor by keyboard alone: the day cursor, Enter, then New Event.
    xdotool = ["xdotool"]
    window = subprocess.run(xdotool + ["search", "--onlyvisible", "--name", "^Nudgelet$"],
                            env=env, capture_output=True, text=True).stdout.split()
    if check(bool(window), "the calendar window is on the screen"):
        subprocess.run(xdotool + ["windowactivate", "--sync", window[0]], env=env)
        time.sleep(0.5)
        subprocess.run(xdotool + ["key", "--delay", "200", "Right", "Return", "Tab", "Tab",
                                  "space"], env=env)
    editor = wait_for(lambda: find(app, "dialog", "Enter/Modify Event...", depth=1))
    if check(editor is not None, "the event editor opened from the keyboard"):
        for role, label in (("text", "Event Name:"), ("spin button", "Date of Event: month"),
                            ("spin button", "Time of Event: hour"),
                            ("radio button", "minutes before"), ("check box", "Event reminder")):
            check(find(editor, role, label) is not None, "the editor's %s %r" % (role, label))
        name = find(editor, "text", "Event Name:")
        if name is not None:
            text = text_of(name)
            check(text == "New item", "the name field reads %r" % text)
        print("\n".join(dump(editor)))
        subprocess.run(xdotool + ["key", "--delay", "200", "Escape", "Escape"], env=env)
    print("\n".join(dump(calendar)))


if __name__ == "__main__":
    sys.exit(main())
