"""Faults between Nudgelet and a real Radicale, injected by a proxy of ours: each leaves both
sides whole, and the next sync finishes the work; a sync killed (SIGKILL) at any request,
before or after the server acted on it, loses nothing and doubles nothing at the next one.
Run: /usr/bin/python3 fault_test.py NUDGELET-BINARY"""

import os
import signal
import subprocess
import sys
import time
import unittest

from caldav_fixture import Nudgelet, Phone, Radicale, USER, summary
from fault_proxy import FaultProxy

BINARY = None
BASE = ["0,0,7,%d,10,2031,9,0,0,4,0,0,0,DEFAULT.WAV,Item %d" % (i + 1, i) for i in range(8)]
FINAL = sorted(["Item 0 here", "Item 2 phone", "Item 4", "Item 5", "Item 6", "Item 7",
                "New here", "New phone"])


def names(calendar):
    return sorted(e.split(",", 14)[14] for e in calendar.events())


class FaultTest(unittest.TestCase):
    def start(self):
        """A calendar synced through the proxy, then changed here and on the phone."""
        self.server = Radicale()
        self.proxy = FaultProxy(self.server.port)
        self.a = Nudgelet(BINARY, "A", None, BASE)
        self.a.set_up(self.proxy.url("/%s/calendar/" % USER))
        config = os.path.join(self.a.home, "config", "nudgelet")
        for name in os.listdir(config):
            if name.endswith(".conf"):
                with open(os.path.join(config, name), "a") as f:
                    f.write("timeout=2\n")
        self.assertEqual(self.a.sync().stdout, summary(sent=8))
        self.phone = Phone(self.server)
        self.a.edit(BASE[0], BASE[0].replace("Item 0", "Item 0 here"))
        self.a.write([e for e in self.a.events() if not e.endswith("Item 1")] +
                     ["0,0,7,9,9,2031,9,0,0,4,0,0,0,DEFAULT.WAV,New here"])
        self.phone.rename("Item 2", "Item 2 phone")
        self.phone.delete("Item 3")
        self.phone.add("new@phone", "New phone", "20311010T100000")
        self.sides_before = (self.a.read(), self.phone.summaries())

    def stop(self):
        self.proxy.stop()
        self.server.stop()
        self.a.remove()

    def assert_whole_and_finished(self, label):
        summaries = self.phone.summaries()
        self.assertEqual(len(summaries), len(set(summaries)), label)
        before = set(self.sides_before[1]) | {"Item 1"}
        self.assertTrue(set(summaries) <= before | set(FINAL), (label, summaries))
        self.proxy.arm({})
        self.a.sync()
        self.assertEqual(names(self.a), FINAL, label)
        self.assertEqual(self.phone.summaries(), FINAL, label)
        self.assertEqual(self.a.sync().stdout, summary(), label)

    def test_each_fault_leaves_both_sides_whole(self):
        faults = [
            (("REPORT", 1), "drop", "cannot be reached"),
            (("REPORT", 1), 500, "HTTP 500"),
            (("REPORT", 1), "badxml", "not XML"),
            (("REPORT", 1), "cut", "cannot be reached"),
            (("REPORT", 1), ("delay", 9), "cannot be reached"),
            (("REPORT", 2), "badxml", "not XML"),
            (("REPORT", 2), "cut", "cannot be reached"),
            (("PUT", 1), 500, "HTTP 500"),
            (("PUT", 2), 500, "HTTP 500"),
            (("DELETE", 1), 500, "HTTP 500"),
        ]
        for where, fault, words in faults:
            label = "%s %s: %s" % (where[0], where[1], fault)
            with self.subTest(label):
                self.start()
                try:
                    self.proxy.arm({where: fault})
                    done = self.a.sync(expect_ok=False)
                    self.assertEqual((done.returncode, done.stdout), (1, ""), label)
                    self.assertIn(words, done.stderr, label)
                    # Nothing is kept of a failed run: the calendar file is byte-identical.
                    self.assertEqual(self.a.read(), self.sides_before[0], label)
                    self.assert_whole_and_finished(label)
                finally:
                    self.stop()

    def test_a_412_is_merged_never_written_over(self):
        # A 412 the server's copy does not explain: the change stays pending.
        self.start()
        try:
            self.proxy.arm({("PUT", 1): 412})
            done = self.a.sync()
            self.assertIn("sent 1,", done.stdout)
            self.assert_whole_and_finished("a 412 of the proxy")
        finally:
            self.stop()
        # The phone changes the event between our listing and our write: the server's
        # version is fetched and kept, ours beside it.
        self.start()
        try:
            self.proxy.arm({("PUT", 1): lambda: self.phone.rename("Item 0", "Item 0 phone"),
                            ("PUT", 2): lambda: self.phone.rename("Item 0", "Item 0 phone")})
            done = self.a.sync()
            self.assertIn("1 conflict", done.stdout)
            self.assertEqual(names(self.a), sorted(FINAL[1:] + ["Item 0 phone",
                                                               "Item 0 here (this computer)"]))
            self.proxy.arm({})
            self.assertEqual(self.a.sync().stdout, summary())
            self.assertEqual(self.phone.summaries(), names(self.a))
        finally:
            self.stop()

    def test_a_sync_killed_at_any_request_loses_nothing_and_doubles_nothing(self):
        for request in range(1, 8):
            for when in ("call", "after"):
                label = "killed at request %d (%s the server acted)" % (
                    request, "before" if when == "call" else "after")
                with self.subTest(label):
                    self.start()
                    try:
                        process = None

                        def kill():
                            os.kill(process.pid, signal.SIGKILL)
                            time.sleep(0.2)

                        self.proxy.arm({("*", request): (when, kill)})
                        process = subprocess.Popen([BINARY, "--sync", self.a.calendar],
                                                   env=self.a.env, cwd=self.a.home,
                                                   stdout=subprocess.PIPE,
                                                   stderr=subprocess.PIPE)
                        process.communicate(timeout=60)
                        self.assert_whole_and_finished(label)
                    finally:
                        self.stop()


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
