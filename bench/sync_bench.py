"""The sync against a local Radicale, measured as the whole program: the first sync of 254
events up, the first sync down into an empty calendar, and a steady-state sync (nothing
changed), each in requests (counted by a pass-through proxy) and milliseconds (median of
several runs for the steady state).
Run: /usr/bin/python3 bench/sync_bench.py build/release/app/nudgelet"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "sync"))
from caldav_fixture import Nudgelet, Radicale, USER, many_events  # noqa: E402
from fault_proxy import FaultProxy  # noqa: E402


def timed(proxy, calendar):
    proxy.arm({})
    start = time.perf_counter()
    done = calendar.sync()
    ms = (time.perf_counter() - start) * 1000
    return ms, len(proxy.requests), done.stdout.strip()


def main(binary):
    server = Radicale()
    proxy = FaultProxy(server.port)
    url = proxy.url("/%s/calendar/" % USER)
    a = Nudgelet(binary, "A", url, many_events(254))
    b = Nudgelet(binary, "B", url)
    try:
        rows = [("first sync, 254 events up",) + timed(proxy, a),
                ("first sync, 254 events down",) + timed(proxy, b)]
        steady = [timed(proxy, a) for _ in range(10)]
        rows.append(("steady state (median of 10)", statistics.median(s[0] for s in steady),
                     max(s[1] for s in steady), steady[-1][2]))
        for name, ms, requests, line in rows:
            print("%-30s %8.1f ms %5d requests   %s" % (name, ms, requests, line))
    finally:
        a.remove()
        b.remove()
        proxy.stop()
        server.stop()


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]))
