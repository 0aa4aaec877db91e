"""A real CalDAV server for the sync tests: Debian's Radicale on 127.0.0.1 on a free port,
with a scratch storage folder and a user in a plain htpasswd file; and Nudgelet calendars
that sync with it, each with configuration and state folders of their own."""

import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE_CAL = os.path.join(HERE, "..", "data", "os2_saved.cal")
USER, PASSWORD = "phone-user", "s3cret pass"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError("the server did not start on port %d" % port)


class Radicale:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="nudgelet-radicale-")
        self.port = free_port()
        with open(os.path.join(self.dir, "users"), "w") as f:
            f.write("%s:%s\n" % (USER, PASSWORD))
        conf = os.path.join(self.dir, "config")
        with open(conf, "w") as f:
            f.write("[server]\nhosts = 127.0.0.1:%d\n"
                    "[auth]\ntype = htpasswd\nhtpasswd_filename = %s/users\n"
                    "htpasswd_encryption = plain\n"
                    "[storage]\nfilesystem_folder = %s/storage\n"
                    "[logging]\nlevel = warning\n" % (self.port, self.dir, self.dir))
        self.log = open(os.path.join(self.dir, "log"), "w")
        self.process = subprocess.Popen(["/usr/bin/python3", "-m", "radicale", "--config", conf],
                                        stdout=self.log, stderr=subprocess.STDOUT)
        wait_for_port(self.port)
        self.root = "http://127.0.0.1:%d/" % self.port
        self.collection = self.root + USER + "/calendar/"
        self.request("MKCALENDAR", self.collection)

    def request(self, method, url, body=None):
        request = urllib.request.Request(url, data=body, method=method)
        import base64
        token = base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode()
        request.add_header("Authorization", "Basic " + token)
        with urllib.request.urlopen(request) as answer:
            return answer.read()

    def files(self):
        """The collection's resources as Radicale keeps them (one .ics file each)."""
        folder = os.path.join(self.dir, "storage", "collection-root", USER, "calendar")
        return sorted(n for n in os.listdir(folder) if not n.startswith("."))

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def header_lines():
    """The fixture's header and settings, without its events."""
    with open(FIXTURE_CAL, "rb") as f:
        text = f.read().decode("latin-1").replace("\r", "").rstrip("\x1a")
    lines = []
    for line in text.split("\n"):
        if line.startswith("NumReminders="):
            break
        lines.append(line)
    return lines


def calendar_text(events):
    return "\n".join(header_lines() + ["NumReminders=%d" % len(events)] +
                     ["Event=" + e for e in events]) + "\n"


def many_events(count, offset=0):
    """count different event lines: dates through the years to come, every reminder kind,
    names with commas and letters beyond ASCII, every-month and every-year events."""
    events = []
    for i in range(offset, offset + count):
        month = 13 if i % 37 == 5 else 1 + i % 12
        year = 1 if i % 41 == 7 else 2030 + i % 9
        kind = 4 + i % 3
        on = i % 2
        events.append("%d,0,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,DEFAULT.WAV,Event %d, r\u00e9union%s"
                      % (i % 3 == 0, 1 + i % 14, month, 1 + i % 28, year, i % 24, (i * 7) % 60,
                         on, kind, i % 2, i % 60, i % 5, i, " x" * (i % 5)))
    return events


class Nudgelet:
    """One calendar of Nudgelet's, in a home of its own (configuration, state)."""

    def __init__(self, binary, name, url, events=None):
        self.binary = binary
        self.home = tempfile.mkdtemp(prefix="nudgelet-sync-%s-" % name)
        self.calendar = os.path.join(self.home, name + ".CAL")
        self.env = dict(os.environ)
        for key in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY",
                    "WAYLAND_DISPLAY"):
            self.env.pop(key, None)
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=self.home + "/config",
                        XDG_STATE_HOME=self.home + "/state", TZ="UTC")
        if events is not None:
            self.write(events)
        if url:
            self.set_up(url)

    def run(self, *args, stdin=None, timeout=120):
        return subprocess.run([self.binary] + list(args), input=stdin, capture_output=True,
                              text=True, env=self.env, cwd=self.home, timeout=timeout)

    def set_up(self, url, password=PASSWORD):
        done = self.run("--sync-setup", url, USER, self.calendar, stdin=password + "\n")
        assert done.returncode == 0, done.stderr
        return done

    def sync(self, expect_ok=True):
        done = self.run("--sync", self.calendar)
        if expect_ok:
            assert done.returncode == 0, done.stderr
            assert done.stderr == "", done.stderr
        return done

    def write(self, events):
        with open(self.calendar, "w", encoding="utf-8") as f:
            f.write(calendar_text(events))

    def edit(self, old, new):
        """Changes the event line old to new as the program's editor does: the event keeps its
        identity (the identities' state file is changed with the calendar)."""
        state = os.path.join(self.home, "state", "nudgelet")
        for name in os.listdir(state):
            if name.endswith(".uids"):
                path = os.path.join(state, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                assert "\tEvent=" + old + "\n" in text
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text.replace("\tEvent=" + old + "\n", "\tEvent=" + new + "\n"))
        self.write([new if e == old else e for e in self.events()])

    def read(self):
        with open(self.calendar, "rb") as f:
            return f.read()

    def events(self):
        """The event lines, sorted: the calendar's content whatever order it is saved in."""
        if not os.path.exists(self.calendar):
            return []
        text = self.read().decode("utf-8", "replace")
        return sorted(l[6:] for l in text.split("\n") if l.startswith("Event="))

    def remove(self):
        shutil.rmtree(self.home, ignore_errors=True)


def summary(sent=0, received=0, here=0, there=0, conflicts=0):
    return "sent %d, received %d, deleted %d here, %d on the server, %d conflict%s\n" % (
        sent, received, here, there, conflicts, "" if conflicts == 1 else "s")


class Phone:
    """The second, independent client: Debian's python3-caldav."""

    def __init__(self, server):
        import caldav
        self.client = caldav.DAVClient(server.collection, username=USER, password=PASSWORD)
        self.calendar = caldav.Calendar(client=self.client, url=server.collection)

    def events(self):
        return self.calendar.events()

    @staticmethod
    def unfolded(event):
        return event.data.replace("\r\n", "\n").replace("\n ", "").replace("\n\t", "")

    def by_summary(self, text):
        for event in self.events():
            if ("\nSUMMARY:" + text + "\n") in self.unfolded(event):
                return event
        raise KeyError(text)

    def summaries(self):
        out = []
        for event in self.events():
            for line in self.unfolded(event).split("\n"):
                if line.startswith("SUMMARY:"):
                    out.append(line[8:])
        return sorted(out)

    def add(self, uid, summary, start="20310105T090000"):
        self.calendar.save_event(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\n"
            "UID:%s\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:%s\r\nSUMMARY:%s\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n" % (uid, start, summary))

    def rename(self, old, new):
        event = self.by_summary(old)
        event.data = self.unfolded(event).replace("\nSUMMARY:" + old + "\n",
                                                  "\nSUMMARY:" + new + "\n")
        event.save()

    def delete(self, text):
        self.by_summary(text).delete()
