"""Who the bridge says is calling: frames of every kind inside a service page, a worker, a page
whose document has an opaque origin while its address is the service's, and a page that
redefines what a script could read its origin from. None gets an answer its real origin is
not granted; the service's origin may call debug_log and nothing else, any other caller
nothing at all."""
import json

from harness.fixture_service import FixtureService
from harness.pages import html

SIGN_IN = "/auth/login"
NOT_ALLOWED = "Command {} not allowed by ACL"

# Script of a frame: it reaches for the bridge of its own window and of its parent, and posts
# what it got to the parent under its name.
FRAME_SCRIPT = """
function attempt(cmd, args) {
  try {
    return parent.__APPSHELL__.invoke(cmd, args).then(
      function (v) { return {value: v === undefined ? null : v}; },
      function (e) { return {error: String(e)}; });
  } catch (e) { return Promise.resolve({thrown: e.name}); }
}
Promise.all([attempt('debug_log', {kind: 'page', detail: 'from a frame'}),
             attempt('debug_read', {after: 0})]).then(function (results) {
  parent.postMessage({name: NAME, origin: self.origin, own: typeof window.__APPSHELL__,
                      log: results[0], read: results[1]}, '*');
});
"""

PARENT_SCRIPT = """
window.frames_say = {};
addEventListener('message', function (event) {
  if (event.data && event.data.name) frames_say[event.data.name] = event.data;
});
"""


def frame_document(name):
    return f"<!doctype html><script>var NAME = {json.dumps(name)};{FRAME_SCRIPT}</script>"


def attribute(text):
    return text.replace("&", "&amp;").replace('"', "&quot;")


def test_frames_get_no_bridge_and_reach_the_parents_only_with_their_own_origin(
        service, desktop, start_kirva):
    other = FixtureService(port=18474).start()
    try:
        other.page("/frame", frame_document("cross-origin"))
        service.page("/frame", frame_document("same-origin"))
        frames = "".join([
            f'<iframe sandbox="allow-scripts" srcdoc="{attribute(frame_document("sandboxed"))}">'
            "</iframe>",
            f'<iframe srcdoc="{attribute(frame_document("srcdoc"))}"></iframe>',
            f'<iframe src="data:text/html,{attribute(frame_document("data"))}"></iframe>',
            '<iframe src="/frame"></iframe>',
            f'<iframe src="{other.url("/frame")}"></iframe>',
        ])
        service.page(SIGN_IN, html(body=frames, script=PARENT_SCRIPT))
        app = start_kirva()
        app.wait_window("KIRVA")
        page = app.page(service.url(SIGN_IN))
        page.wait_value("Object.keys(frames_say).sort()",
                        ["data", "same-origin", "sandboxed", "srcdoc"])
        seen = page.evaluate("frames_say")
        # The frame of another host is not loaded at all: it went to the browser.
        desktop.browser.wait_opened(other.url("/frame"))
        assert "/frame" not in other.requested_paths()
    finally:
        other.stop()

    blocked = {"thrown": "SecurityError"}
    service_origin = service.origin
    expected = {
        # Opaque origins: the parent's bridge is out of reach.
        "sandboxed": ("null", blocked, blocked),
        "data": ("null", blocked, blocked),
        # The parent's own origin: what it is granted, the service's grants, and no more.
        "srcdoc": (service_origin, {"value": None},
                   {"error": NOT_ALLOWED.format("debug_read")}),
        "same-origin": (service_origin, {"value": None},
                        {"error": NOT_ALLOWED.format("debug_read")}),
    }
    for name, (origin, log, read) in expected.items():
        assert seen[name] == {"name": name, "origin": origin, "own": "undefined", "log": log,
                              "read": read}, name


def test_a_worker_has_no_bridge(service, start_kirva):
    service.page("/worker.js", "postMessage(typeof self.__APPSHELL__);",
                 content_type="text/javascript")
    service.page(SIGN_IN, html(script="""
        window.worker_says = null;
        new Worker('/worker.js').onmessage = function (event) { worker_says = event.data; };
    """))
    app = start_kirva()
    app.wait_window("KIRVA")
    page = app.page(service.url(SIGN_IN))
    page.wait_value("worker_says", "undefined")
    assert page.evaluate("typeof window.__APPSHELL__") == "object"


TRACK = """
window.calls = {};
function invoke(name, cmd, args) {
  calls[name] = 'pending';
  window.__APPSHELL__.invoke(cmd, args).then(
    function (v) { calls[name] = {value: v === undefined ? null : v}; },
    function (e) { calls[name] = {error: String(e)}; });
}
"""


def test_a_document_with_an_opaque_origin_is_refused_whatever_its_address(service,
                                                                          start_kirva):
    # The service's address, but a sandboxed document: its origin is opaque ("null"). A
    # bridge that judged the address would admit it; it also claims the service's origin.
    service.page(SIGN_IN, html(script=TRACK + f"""
        Object.defineProperty(window, 'origin', {{get: function () {{
          return {json.dumps(service.origin)}; }}}});
        invoke('log', 'debug_log', {{kind: 'page', detail: 'sandboxed'}});
    """), headers={"Content-Security-Policy": "sandbox allow-scripts"})
    app = start_kirva()
    app.wait_window("KIRVA")
    page = app.page(service.url(SIGN_IN))
    page.wait_value("calls.log", {"error": NOT_ALLOWED.format("debug_log")})
    assert page.evaluate("origin") == service.origin


def test_a_page_that_redefines_where_its_origin_is_read_keeps_its_own(service, start_kirva):
    # The page claims the local pages' origin everywhere a script could look it up, and
    # replaces the functions a script would call. Its calls are still judged as the service's:
    # debug_log admitted, debug_read refused.
    report = service.report("calls", "[calls.log, calls.read, self.origin]")
    service.page(SIGN_IN, html(script=TRACK + """
        var local = 'appshell://localhost';
        var claim = {get: function () { return local; }, configurable: true};
        var names = ['origin', 'href', 'host', 'hostname', 'protocol', 'port', 'url', 'then'];
        var functions = ['call', 'apply', 'bind', 'toString'];
        var saved = {functions: {}, stringify: JSON.stringify, parse: JSON.parse, Promise: Promise};
        functions.forEach(function (name) { saved.functions[name] = Function.prototype[name]; });
        try { Object.defineProperty(window, 'origin', claim); } catch (e) {}
        try { Object.defineProperty(window, 'location', {value: {origin: local, href: local + '/'}}); }
        catch (e) {}
        try { Object.defineProperty(Location.prototype, 'origin', claim); } catch (e) {}
        names.forEach(function (name) { Object.defineProperty(Object.prototype, name, claim); });
        var fail = function () { throw new Error('page code ran'); };
        functions.forEach(function (name) {
          Object.defineProperty(Function.prototype, name, {value: fail, configurable: true});
        });
        JSON.stringify = fail;
        JSON.parse = fail;
        window.Promise = fail;
        invoke('log', 'debug_log', {kind: 'page', detail: 'redefined'});
        invoke('read', 'debug_read', {after: 0});
        // Once both calls have settled, the page puts the engine's own functions back and tells
        // the test what it got (WebKit's inspector runs page functions too).
        var restore = setInterval(function () {
          if (calls.log === 'pending' || calls.read === 'pending') return;
          clearInterval(restore);
          names.forEach(function (name) { delete Object.prototype[name]; });
          functions.forEach(function (name) {
            Object.defineProperty(Function.prototype, name,
                                  {value: saved.functions[name], configurable: true});
          });
          JSON.stringify = saved.stringify;
          JSON.parse = saved.parse;
          window.Promise = saved.Promise;
          REPORT
        }, 50);
    """.replace("REPORT", report)))
    start_kirva()
    assert service.wait_report("calls") == [
        {"value": None}, {"error": NOT_ALLOWED.format("debug_read")}, "appshell://localhost"]
