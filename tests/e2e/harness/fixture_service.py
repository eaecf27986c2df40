"""The fixture service: a small threaded HTTP server on loopback that plays the KIRVA service.

A test registers the pages it needs by path, the server records every request it receives, and
pages send what they saw to POST /__report as {"name": ..., "value": ...} (see pages.report)."""
import json
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

from . import pages
from .pages import REPORT_PATH
from .waiting import wait_until


class Page:
    def __init__(self, body, status=200, content_type="text/html; charset=utf-8", headers=None):
        self.body = body.encode() if isinstance(body, str) else body
        self.status = status
        self.content_type = content_type
        self.headers = headers or {}


class FixtureService:
    def __init__(self, host="127.0.0.1", port=18473):
        self.origin = f"http://{host}:{port}"
        self._pages = {}
        self._requests = []
        self._reports = []
        self._lock = threading.Lock()
        self._server = _QuietServer((host, port), _handler_for(self))
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._server.shutdown()
        self._server.server_close()

    def url(self, path):
        return self.origin + path

    def page(self, path, body, **options):
        """Serves body at path (the query is ignored when matching)."""
        with self._lock:
            self._pages[path] = Page(body, **options)

    def report(self, name, expression):
        """Script for a page: report name with the value of expression, right away."""
        return pages.report(name, expression, self.origin)

    def report_on_load(self, name, expression):
        """Script for a page: report name with the value of expression on the load event."""
        return pages.report_on_load(name, expression, self.origin)

    def requests(self):
        """Every request so far as (method, path with query), in order of arrival."""
        with self._lock:
            return list(self._requests)

    def requested_paths(self):
        return [urlsplit(target).path for _, target in self.requests()]

    def wait_request(self, path, timeout=30):
        """Waits for a request of path (with its query, if the argument has one); returns it."""
        def find():
            for method, target in self.requests():
                if target == path or ("?" not in path and urlsplit(target).path == path):
                    return (method, target)
            return None
        return wait_until(find, lambda: f"a request for {path} (got {self.requested_paths()})",
                          timeout)

    def reports(self, name):
        with self._lock:
            return [value for n, value in self._reports if n == name]

    def wait_report(self, name, timeout=30):
        """Waits for the first report called name and returns its value."""
        values = wait_until(lambda: self.reports(name),
                            lambda: f"a report {name!r} (requests: {self.requested_paths()})",
                            timeout)
        return values[0]

    # Called from the server's threads.
    def _record_request(self, method, target):
        with self._lock:
            self._requests.append((method, target))

    def _record_report(self, name, value):
        with self._lock:
            self._reports.append((name, value))

    def _find_page(self, target):
        with self._lock:
            return self._pages.get(urlsplit(target).path)


class _QuietServer(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A closing application drops its kept-alive connections; that is not news.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def _handler_for(service):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            service._record_request("GET", self.path)
            page = service._find_page(self.path)
            if page is None:
                self._answer(404, b"<!doctype html><title>Not found</title>", "text/html")
            else:
                self._answer(page.status, page.body, page.content_type, page.headers)

        def do_POST(self):
            service._record_request("POST", self.path)
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length)
            if urlsplit(self.path).path == REPORT_PATH:
                report = json.loads(body)
                service._record_report(report["name"], report.get("value"))
                self._answer(204, b"", "text/plain")
            else:
                self.do_GET()

        def do_OPTIONS(self):
            self._answer(204, b"", "text/plain", {
                "Access-Control-Allow-Methods": "GET, POST",
                "Access-Control-Allow-Headers": "*"})

        def _answer(self, status, body, content_type, headers=None):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            # Pages of other origins (local pages, another port) report here too.
            self.send_header("Access-Control-Allow-Origin", "*")
            for key, value in (headers or {}).items():
                self.send_header(key, value)
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler
