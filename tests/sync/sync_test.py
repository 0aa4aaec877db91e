"""nudgelet --sync-setup and --sync against a real Radicale, with a second Nudgelet calendar
and python3-caldav as the phone. Run: /usr/bin/python3 sync_test.py NUDGELET-BINARY"""

import os
import stat
import subprocess
import sys
import time
import unittest

from caldav_fixture import (Nudgelet, Phone, Radicale, USER, many_events, summary)

BINARY = None


class SelfSignedServer:
    """An https server on loopback with a certificate of its own making."""

    def __enter__(self):
        import http.server
        import ssl
        import tempfile
        import threading
        self.dir = tempfile.mkdtemp(prefix="nudgelet-tls-")
        key, cert = self.dir + "/key.pem", self.dir + "/cert.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1"],
                       check=True, capture_output=True)
        self.server = http.server.HTTPServer(("127.0.0.1", 0), http.server.BaseHTTPRequestHandler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self.server.server_address[1]

    def __exit__(self, *args):
        import shutil
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.dir, ignore_errors=True)


class SyncTest(unittest.TestCase):
    def setUp(self):
        self.server = Radicale()
        self.homes = []

    def tearDown(self):
        self.server.stop()
        for home in self.homes:
            home.remove()

    def nudgelet(self, name, events=None, url=None, set_up=True):
        home = Nudgelet(BINARY, name, (url or self.server.collection) if set_up else None,
                        events)
        self.homes.append(home)
        return home

    def test_254_events_up_then_down_and_then_nothing_moves(self):
        events = many_events(254)
        a = self.nudgelet("A", events)
        # The server's root: the calendar is found through the principal and its home.
        b = self.nudgelet("B", url=self.server.root)
        self.assertEqual(a.sync().stdout, summary(sent=254))
        self.assertEqual(len(self.server.files()), 254)
        self.assertEqual(b.sync().stdout, summary(received=254))
        self.assertEqual(b.events(), a.events())
        self.assertEqual(a.events(), sorted(events))
        before_a, before_b = a.read(), b.read()
        for _ in range(5):
            self.assertEqual(a.sync().stdout, summary())
            self.assertEqual(b.sync().stdout, summary())
        self.assertEqual(len(self.server.files()), 254)
        # Nothing received: the calendar files are not even written again.
        self.assertEqual((a.read(), b.read()), (before_a, before_b))

    def test_changes_deletions_and_additions_on_each_side_reach_the_others(self):
        base = ["0,0,7,%d,10,2031,9,0,0,4,0,0,0,DEFAULT.WAV,Item %d" % (i + 1, i)
                for i in range(6)]
        a = self.nudgelet("A", base)
        b = self.nudgelet("B")
        a.sync()
        b.sync()
        phone = Phone(self.server)
        # This computer: Item 0 renamed, Item 1 deleted, one added.
        a.write([base[0].replace("Item 0", "Item 0 from A")] + base[2:] +
                ["0,0,7,8,1,2032,10,0,0,4,0,0,0,DEFAULT.WAV,New from A"])
        # The phone: Item 2 renamed, Item 3 deleted, one added.
        phone.rename("Item 2", "Item 2 from the phone")
        phone.delete("Item 3")
        phone.add("phone-1@example.org", "New from the phone", "20320202T080000")
        self.assertEqual(a.sync().stdout, summary(sent=2, received=2, here=1, there=2))
        # The other calendar: Item 4 renamed, Item 5 deleted, one added.
        b_events = [e for e in b.events() if "Item 5" not in e]
        b.write([e.replace("Item 4", "Item 4 from B") for e in b_events] +
                ["0,0,7,9,1,2032,11,0,0,4,0,0,0,DEFAULT.WAV,New from B"])
        self.assertEqual(b.sync().stdout, summary(sent=2, received=4, here=3, there=2))
        self.assertEqual(a.sync().stdout, summary(received=2, here=2))
        expected = ["Item 0 from A", "Item 2 from the phone", "Item 4 from B", "New from A",
                    "New from B", "New from the phone"]
        for side in (a, b):
            self.assertEqual(sorted(e.rsplit(",", 1)[1] for e in side.events()), expected)
        self.assertEqual(a.events(), b.events())
        self.assertEqual(phone.summaries(), expected)
        for side in (a, b, a, b):
            self.assertEqual(side.sync().stdout, summary())

    def test_a_conflict_keeps_both_versions(self):
        name = "A name of sixty-nine characters that leaves no room for the suffix.."
        base = ["0,0,7,5,10,2031,9,0,0,4,0,0,0,DEFAULT.WAV,Meeting",
                "0,0,7,5,11,2031,9,0,0,4,0,0,0,DEFAULT.WAV," + name]
        a = self.nudgelet("A", base)
        b = self.nudgelet("B")
        a.sync()
        b.sync()
        phone = Phone(self.server)
        phone.rename("Meeting", "Meeting moved by the phone")
        phone.rename(name, name + "!")
        a.edit(base[0], base[0].replace("Meeting", "Meeting moved here"))
        a.edit(base[1], base[1].replace(name, name + "?"))
        self.assertEqual(a.sync().stdout, summary(sent=2, received=2, conflicts=2))
        names = sorted(e.split(",", 14)[14] for e in a.events())
        cut = name[:64] + " (this computer)"
        self.assertEqual(len(cut), 80)
        self.assertEqual(names, sorted(["Meeting moved by the phone",
                                        "Meeting moved here (this computer)",
                                        name + "!", cut]))
        self.assertEqual(sorted(phone.summaries()), names)
        self.assertEqual(b.sync().stdout, summary(received=4))
        self.assertEqual(b.events(), a.events())
        self.assertEqual(a.sync().stdout, summary())

    def test_set_up_and_its_refusals(self):
        a = self.nudgelet("A", many_events(3), set_up=False)
        # Before any set-up.
        done = a.sync(expect_ok=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("--sync-setup URL USER", done.stderr)
        # Set up with a password on standard input: a file of mode 0600, named in the
        # configuration; the password nowhere else.
        done = a.run("--sync-setup", self.server.collection, USER, a.calendar,
                     stdin="wrong password\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        config_dir = os.path.join(a.home, "config", "nudgelet")
        files = sorted(os.listdir(config_dir))
        self.assertEqual([f.rsplit(".", 1)[-1] for f in files], ["password", "conf"])
        password_file = os.path.join(config_dir, files[0])
        self.assertEqual(stat.S_IMODE(os.stat(password_file).st_mode), 0o600)
        with open(password_file) as f:
            self.assertEqual(f.read(), "wrong password")
        with open(os.path.join(config_dir, files[1])) as f:
            self.assertIn("password-file=" + password_file, f.read())
        before = a.read()
        done = a.sync(expect_ok=False)
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        self.assertIn("refused the login", done.stderr)
        # A password file others may read is refused before anything is sent.
        with open(password_file, "w") as f:
            f.write("s3cret pass\n")
        os.chmod(password_file, 0o640)
        done = a.sync(expect_ok=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("refused", done.stderr)
        self.assertIn("chmod 600", done.stderr)
        self.assertEqual(self.server.files(), [])
        os.chmod(password_file, 0o600)
        self.assertEqual(a.sync().stdout, summary(sent=3))
        self.assertEqual(a.read(), before)
        for path, _, names in os.walk(a.home):
            for n in names:
                if n.endswith(".password"):
                    continue
                with open(os.path.join(path, n), "rb") as f:
                    self.assertNotIn(b"s3cret", f.read(), n)
        # An address that is no calendar and leads to none; an address no one answers.
        for url, words in [(self.server.root + "nobody/", "not a calendar"),
                           ("http://127.0.0.1:9/", "cannot be reached")]:
            b = self.nudgelet("B", many_events(2), url=url)
            done = b.sync(expect_ok=False)
            self.assertEqual(done.returncode, 1, url)
            self.assertIn(words, done.stderr)
        # TLS is verified: a server whose certificate no authority signed is not talked to.
        with SelfSignedServer() as port:
            d = self.nudgelet("D", many_events(2), url="https://127.0.0.1:%d/dav/" % port)
            done = d.sync(expect_ok=False)
            self.assertEqual(done.returncode, 1)
            self.assertIn("certificate", done.stderr)
        # Plain http to another machine is refused; nothing is asked of it.
        c = self.nudgelet("C", many_events(2), url="http://192.0.2.1/dav/")
        done = c.sync(expect_ok=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("plain http is refused", done.stderr)

    def test_without_its_modules_the_sync_says_which_and_changes_nothing(self):
        # The program copied with an empty folder of modules beside it, as installed.
        import shutil
        a = self.nudgelet("A", many_events(3), set_up=False)
        copy = os.path.join(a.home, "bin", "nudgelet")
        os.makedirs(os.path.dirname(copy))
        os.makedirs(os.path.join(a.home, "lib", "x86_64-linux-gnu", "nudgelet"))
        shutil.copy(BINARY, copy)
        before = a.read()
        done = subprocess.run([copy, "--sync-setup", self.server.collection, USER, a.calendar],
                              input="pass\n", capture_output=True, text=True, env=a.env,
                              cwd=a.home, timeout=60)
        self.assertEqual(done.returncode, 1)
        self.assertIn("the Secret Service module could not be loaded: ", done.stderr)
        self.assertIn("libnudgelet-secret.so", done.stderr)
        self.assertTrue(done.stderr.endswith("; nothing was set up\n"), done.stderr)
        self.assertFalse(os.path.exists(os.path.join(a.home, "config", "nudgelet")))
        # Set up by the program with its modules (a password file: no Secret Service here),
        # the copy cannot send: it says so and leaves the calendar and the server alone.
        a.set_up(self.server.collection)
        done = subprocess.run([copy, "--sync", a.calendar], capture_output=True, text=True,
                              env=a.env, cwd=a.home, timeout=60)
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        self.assertIn(": the HTTP module could not be loaded: ", done.stderr)
        self.assertTrue(done.stderr.endswith("; the calendar is unchanged\n"), done.stderr)
        self.assertEqual(a.read(), before)
        self.assertEqual(Phone(self.server).summaries(), [])
        self.assertEqual(a.sync().stdout, summary(sent=3))

    def test_what_the_calendar_cannot_hold_stays_on_the_server(self):
        phone = Phone(self.server)
        phone.calendar.save_event(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\n"
            "UID:weekly@phone\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20300107T090000\r\n"
            "DTEND:20300107T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\nSUMMARY:Standup\r\n"
            "LOCATION:Room 4\r\nCATEGORIES:WORK\r\nATTENDEE:mailto:a@example.org\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n")
        stored = phone.by_summary("Standup").data
        b = self.nudgelet("B")
        self.assertEqual(b.sync().stdout, summary(received=1))
        # Held as its next date only: 7 January 2030, a Monday.
        [line] = b.events()
        self.assertEqual(line.split(",")[3:6], ["1", "7", "2030"])
        for _ in range(3):
            self.assertEqual(b.sync().stdout, summary())
        self.assertEqual(phone.by_summary("Standup").data, stored)
        # Changed here: the server's copy with our fields changed, the rest kept.
        b.edit(line, line.replace("Standup", "Standup moved"))
        self.assertEqual(b.sync().stdout, summary(sent=1))
        data = Phone.unfolded(phone.by_summary("Standup moved"))
        for kept in ("LOCATION:Room 4", "CATEGORIES:WORK", "ATTENDEE:mailto:a@example.org",
                     "DURATION:PT1H"):
            self.assertIn("\n" + kept + "\n", data)
        self.assertNotIn("RRULE", data)

    def test_the_running_program_syncs_by_itself_and_when_asked(self):
        a = self.nudgelet("A", many_events(3))
        self.assertEqual(a.sync().stdout, summary(sent=3))
        phone = Phone(self.server)
        phone.add("first@phone", "First from the phone")
        env = dict(a.env, QT_QPA_PLATFORM="offscreen")
        program = subprocess.Popen([BINARY, a.calendar], env=env, cwd=a.home,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            # Synced after loading: a later --sync is answered by the running program, with
            # the summary of its run.
            deadline = time.time() + 30
            while True:
                asked = a.run("--sync", a.calendar)
                if asked.returncode == 0 or time.time() > deadline:
                    break
                time.sleep(0.3)
            self.assertEqual(asked.returncode, 0, asked.stderr)
            self.assertIn(asked.stdout, (summary(received=1), summary()))
            phone.add("second@phone", "Second from the phone")
            self.assertEqual(a.run("--sync", a.calendar).stdout, summary(received=1))
            # A change of the table (here an import handed to the running program) is sent
            # a few seconds later without being asked.
            ics = os.path.join(a.home, "one.ics")
            with open(ics, "w") as f:
                f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\n"
                        "UID:imported@here\r\nDTSTART:20310303T120000\r\nSUMMARY:Imported here"
                        "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            done = a.run("--import", ics, a.calendar)
            self.assertEqual(done.returncode, 0, done.stderr)
            deadline = time.time() + 30
            while "Imported here" not in phone.summaries() and time.time() < deadline:
                time.sleep(0.5)
            self.assertIn("Imported here", phone.summaries())
        finally:
            program.terminate()
            out, err = program.communicate(timeout=30)
        self.assertEqual(program.returncode, 0, err)
        # Saved at exit with the state that goes with it: nothing moves at the next sync.
        self.assertEqual(len(a.events()), 6)
        self.assertEqual(a.sync().stdout, summary())
        self.assertEqual(len(phone.events()), 6)

    def test_events_beyond_the_table_stay_on_the_server(self):
        phone = Phone(self.server)
        for i in range(260):
            # Upcoming ones from 2031 on, the rest in the past.
            year = 2031 + i // 12 if i >= 10 else 2001
            phone.add("p%d@phone" % i, "Phone %d" % i, "%04d%02d15T100000" % (year, 1 + i % 12))
        b = self.nudgelet("B")
        self.assertEqual(b.sync().stdout, summary(received=254))
        names = {e.split(",", 14)[14] for e in b.events()}
        # The nearest upcoming are kept: all of those from 2031 on, and 4 of the past ones.
        self.assertTrue({"Phone %d" % i for i in range(10, 260)} <= names)
        for _ in range(3):
            self.assertEqual(b.sync().stdout, summary())
        self.assertEqual(len(phone.events()), 260)
        # A deletion here of one held still deletes it there; the others stay.
        b.write([e for e in b.events() if not e.endswith(",Phone 200")])
        self.assertEqual(b.sync().stdout, summary(there=1))
        self.assertEqual(len(phone.events()), 259)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
