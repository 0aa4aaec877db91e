"""A proxy of our own between Nudgelet and the server that injects faults: the connection
dropped, an answer delayed, a 412 or a 500 instead of the server's answer, an answer cut
short, malformed XML, or a hook run before the request is passed on (a phone's change at the
worst moment, a kill of the client)."""

import http.client
import http.server
import socketserver
import threading
import time


class FaultProxy:
    def __init__(self, target_port):
        self.target_port = target_port
        self.plan = {}      # (method, n-th of that method from 1) -> fault
        self.seen = {}
        self.requests = []
        self.lock = threading.Lock()
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def handle_any(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                with proxy.lock:
                    n = proxy.seen.get(self.command, 0) + 1
                    proxy.seen[self.command] = n
                    proxy.requests.append(self.command)
                    fault = proxy.plan.get((self.command, n),
                                           proxy.plan.get(("*", len(proxy.requests))))
                if isinstance(fault, tuple) and fault[0] == "call":
                    fault[1]()
                    fault = "drop"  # the server never hears of it
                if fault is not None and callable(fault):
                    fault()
                    fault = None
                if fault == "drop":
                    self.close_connection = True
                    self.connection.shutdown(2)
                    return
                if isinstance(fault, tuple) and fault[0] == "delay":
                    time.sleep(fault[1])
                if fault in (412, 500):
                    self.send_response(fault)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                upstream = http.client.HTTPConnection("127.0.0.1", proxy.target_port, timeout=30)
                headers = {k: v for k, v in self.headers.items() if k.lower() != "host"}
                upstream.request(self.command, self.path, body=body, headers=headers)
                answer = upstream.getresponse()
                data = answer.read()
                if isinstance(fault, tuple) and fault[0] == "after":
                    fault[1]()  # the server has done it; the client never hears
                    self.close_connection = True
                    return
                if fault == "badxml" and data:
                    data = data.replace(b"</", b"<", 3)
                self.send_response(answer.status, answer.reason)
                for k, v in answer.getheaders():
                    if k.lower() not in ("content-length", "transfer-encoding", "connection"):
                        self.send_header(k, v)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                if fault == "cut":
                    self.wfile.write(data[: len(data) // 2])
                    self.wfile.flush()
                    self.close_connection = True
                    self.connection.shutdown(2)
                    return
                self.wfile.write(data)
                upstream.close()

            do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_OPTIONS = handle_any
            do_MKCALENDAR = do_HEAD = do_POST = handle_any

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True

        self.server = Server(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def arm(self, plan):
        with self.lock:
            self.plan = dict(plan)
            self.seen = {}
            self.requests = []

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
