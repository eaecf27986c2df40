"""The command bridge in real pages: what a service page in the main window may ask of the
desktop through window.__APPSHELL__, and what pages and frames that try to go around it get.

The journal itself cannot be read from here: only local pages may call debug_read, and the
test build shows none yet. That refused calls leave it untouched is checked on the mock
(tests/unit/system/bridge_checks_test.cpp); here a later debug_log still succeeding shows the
journal is still there and writable."""
import json
import os
import shutil

import pytest

from harness.journal import open_journal
from harness.pages import html

SIGN_IN = "/auth/login"
OTHER_HOST = "http://127.0.0.1:18474"
LOG_ARGS = {"kind": "page", "detail": "from the sign-in page"}

# Page script: calls[name] is "pending" until the promise settles, then {value} or {error}.
TRACK = """
window.calls = {};
function track(name, promise) {
  calls[name] = 'pending';
  return promise.then(function (value) { calls[name] = {value: value === undefined ? null : value}; },
                      function (error) { calls[name] = {error: String(error)}; });
}
function invoke(name, cmd, args) { return track(name, window.__APPSHELL__.invoke(cmd, args)); }
"""


def forged_calls_executable(kirva_desktop, folder):
    """A copy of the executable's folder in which a second web-process extension, forged-calls
    (tests/e2e/forged_calls), sits beside the bridge's own: its pages get window.__FORGED__,
    which sends messages of the bridge's kind without this launch's key."""
    build = os.path.dirname(os.path.dirname(kirva_desktop))
    forger = os.path.join(build, "tests", "e2e", "libforged-calls.so")
    if not os.path.exists(forger):
        pytest.fail(f"no {forger}: build the test build's forged-calls target")
    extensions = os.path.join(folder, "web-extensions")
    os.makedirs(extensions)
    executable = os.path.join(folder, "kirva-desktop")
    shutil.copy2(kirva_desktop, executable)
    bridge = os.path.join(os.path.dirname(kirva_desktop), "web-extensions", "libappshell-bridge.so")
    os.symlink(os.path.realpath(bridge), os.path.join(extensions, "libappshell-bridge.so"))
    os.symlink(forger, os.path.join(extensions, "libforged-calls.so"))
    return executable


@pytest.fixture
def start_kirva_with_forger(desktop, kirva_desktop, tmp_path):
    executable = forged_calls_executable(kirva_desktop, str(tmp_path / "forged"))
    return lambda *args: desktop.start_app(executable, *args)


def show(service, start_kirva, body="", script=""):
    """Starts the application on a sign-in page with the given body and script, once loaded."""
    service.page(SIGN_IN, html(body=body, script=TRACK + script +
                               service.report_on_load("loaded", "true")))
    app = start_kirva()
    window = app.wait_window("KIRVA")
    service.wait_report("loaded")
    return app, window, app.page(service.url(SIGN_IN))


def test_a_service_page_may_log_but_not_read_or_clear_the_journal(service, start_kirva):
    app, window, page = show(service, start_kirva, script=f"""
        invoke('log', 'debug_log', {json.dumps(LOG_ARGS)})
          .then(function () {{ return invoke('read', 'debug_read', {{after: 0}}); }})
          .then(function () {{ return invoke('clear', 'debug_clear', {{}}); }})
          .then(function () {{ return invoke('log again', 'debug_log', {json.dumps(LOG_ARGS)}); }});
    """)

    page.wait_value("calls['log again']", {"value": None})
    assert page.evaluate("calls") == {
        "log": {"value": None},
        "read": {"error": "Command debug_read not allowed by ACL"},
        "clear": {"error": "Command debug_clear not allowed by ACL"},
        "log again": {"value": None},
    }


# WebKit's notice to the sender of a message that was let go without a reply.
UNHANDLED = "Message appshell-invoke was not handled"
FORGED_KINDS = ["made-up key", "empty key", "no key", "no parameters", "unreadable body",
                "bad command name"]


@pytest.mark.parametrize("kind", FORGED_KINDS)
def test_a_call_without_the_launchs_key_is_never_answered(service, start_kirva_with_forger,
                                                          kind):
    app, window, page = show(service, start_kirva_with_forger, script=f"""
        __FORGED__.send({json.dumps(kind)}, 1);
        invoke('real', 'debug_log', {json.dumps(LOG_ARGS)});
    """)

    page.wait_value("calls.real", {"value": None})
    # The window handles messages in order: a later call has had its answer, so the forged one,
    # sent first, has been handled. It got no answer from the application: only WebKit's own
    # notice, sent for any message that its receiver let go without a reply.
    invoke_after = f"invoke('later', 'debug_log', {json.dumps(LOG_ARGS)}), true"
    page.evaluate(invoke_after)
    page.wait_value("calls.later", {"value": None})
    assert page.evaluate("__FORGED__.answered()") == 0
    page.wait_value("__FORGED__.failed()", 1)
    assert page.evaluate("__FORGED__.errors()") == [UNHANDLED]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmRSS for process {pid}")


def test_calls_without_the_key_are_not_kept(service, start_kirva_with_forger):
    # Each forged call carries 1 KB of arguments: keeping 100,000 of them would hold well over
    # 100 MB. The bound leaves room for the allocator and the engine's own caches.
    app, window, page = show(service, start_kirva_with_forger, script="""
        function forge(count, name) {
          __FORGED__.send('made-up key', count);
          invoke(name, 'debug_log', {kind: 'page', detail: 'after ' + count});
        }
    """)
    page.evaluate("forge(10000, 'warm-up'), true")
    page.wait_value("calls['warm-up']", {"value": None}, timeout=120)
    before = rss_kib(app.pid)
    for batch in range(10):
        page.evaluate(f"forge(10000, 'batch {batch}'), true")
        page.wait_value(f"calls['batch {batch}']", {"value": None}, timeout=120)
    after = rss_kib(app.pid)
    print(f"UI process RSS: {before} KiB after the warm-up, {after} KiB after 100,000 more")

    assert page.evaluate("__FORGED__.answered()") == 0
    assert page.evaluate("__FORGED__.errors()") == [UNHANDLED]
    assert after - before < 48 * 1024, f"RSS {before} KiB before, {after} KiB after"


def test_the_key_never_reaches_the_pages_own_script(service, start_kirva):
    # The page watches every object the engine or the bridge could hand it while a call is made:
    # getters of all request options and a setter of Content-Type on Object.prototype, and its
    # own wrappers of fetch, Headers and JSON.stringify.
    app, window, page = show(service, start_kirva, script="""
        window.seen = [];
        var pageStringify = JSON.stringify;
        function look(thing) {
          try { if (thing && typeof thing === 'object') seen.push(pageStringify(thing)); }
          catch (e) {}
        }
        ['method', 'headers', 'body', 'signal', 'mode', 'credentials', 'cache', 'redirect',
         'referrer', 'referrerPolicy', 'integrity', 'keepalive', 'window', 'priority', 'duplex']
          .forEach(function (name) {
            Object.defineProperty(Object.prototype, name, {configurable: true,
              get: function () { look(this); return undefined; }});
          });
        Object.defineProperty(Object.prototype, 'Content-Type', {configurable: true,
          set: function (value) { look(this); }});
        var pageFetch = window.fetch;
        window.fetch = function (address, init) { look(init); return pageFetch(address, init); };
        var PageHeaders = window.Headers;
        window.Headers = function (init) { look(init); return new PageHeaders(init); };
        JSON.stringify = function (value) { look(value); return pageStringify.apply(JSON, arguments); };

        invoke('log', 'debug_log', {kind: 'page', detail: 'watched'});
        // The page's own request with a header of its own: the watch does see such objects.
        track('own', fetch('/auth/login', {headers: {'X-Own-Header': 'mine'}})
          .then(function (r) { return r.status; }));
    """)

    page.wait_value("calls.log", {"value": None})
    page.wait_value("calls.own", {"value": 200})
    seen = page.evaluate("seen")
    assert any("X-Own-Header" in thing for thing in seen)
    assert [thing for thing in seen if "Appshell-Invoke-Key" in thing] == []


# A data: frame has the opaque origin "null" and no bridge. On the parent's word it reaches for
# the parent's bridge, and says how it stands when asked.
DATA_FRAME = """<script>
var state = 'not made';
addEventListener('message', function (event) {
  if (event.data === 'call') {
    state = 'pending';
    try {
      parent.__APPSHELL__.invoke('debug_log', {kind: 'page', detail: 'from a frame'})
        .then(function (value) { state = {answer: value}; }, function (e) { state = {error: String(e)}; });
    } catch (e) { state = {thrown: e.name}; }
  }
  parent.postMessage({origin: origin, bridge: typeof window.__APPSHELL__, call: state}, '*');
});
parent.postMessage('ready', '*');
</script>"""


def test_a_data_frame_inside_a_service_page_gets_no_answer(service, start_kirva):
    frame = "data:text/html," + DATA_FRAME.replace("&", "&amp;").replace('"', "&quot;")
    app, window, page = show(service, start_kirva, body=f'<iframe id=frame src="{frame}"></iframe>',
                             script="""
        window.frameSays = null;
        addEventListener('message', function (event) {
          if (event.data === 'ready') event.source.postMessage('call', '*');
          else frameSays = event.data;
        });
        function askFrame() { document.getElementById('frame').contentWindow.postMessage('how', '*'); }
    """)

    page.wait_value("frameSays !== null && frameSays.call !== 'not made'", True)
    page.evaluate(f"invoke('parent', 'debug_log', {json.dumps(LOG_ARGS)}), true")
    page.wait_value("calls.parent", {"value": None})
    page.evaluate("(frameSays = null, askFrame(), true)")
    page.wait_value("frameSays !== null", True)
    assert page.evaluate("frameSays") == {"origin": "null", "bridge": "undefined",
                                         "call": {"thrown": "SecurityError"}}


def test_a_blank_target_link_to_another_host_is_refused_as_open_url(service, desktop,
                                                                    start_kirva):
    app, window, page = show(
        service, start_kirva,
        body=f'<a id=blank target=_blank href="{OTHER_HOST}/blank">new</a>'
             f'<a id=after href="{OTHER_HOST}/after">after</a>',
        script="""
        window.unhandled = [];
        addEventListener('unhandledrejection', function (event) {
          unhandled.push(String(event.reason));
        });
    """)

    window.click_on(page, "#blank")

    page.wait_value("unhandled.length", 1)
    assert page.evaluate("unhandled") == ["Command plugin:opener|open_url not allowed by ACL"]
    # A plain outside link shows the browser is reachable; the refused link never reached it.
    window.click_on(page, "#after")
    desktop.browser.wait_opened(OTHER_HOST + "/after")
    assert desktop.browser.opened() == [OTHER_HOST + "/after"]


@pytest.mark.parametrize("attempt", [
    "window.__APPSHELL__ = {invoke: function () { return Promise.resolve('page'); }}",
    "delete window.__APPSHELL__",
    "Object.defineProperty(window, '__APPSHELL__', {value: {}})",
    "window.__APPSHELL__.invoke = function () { return Promise.resolve('page'); }",
    "Object.defineProperty(window.__APPSHELL__, 'invoke', {value: null})",
])
def test_the_page_cannot_replace_the_bridge(service, start_kirva, attempt):
    app, window, page = show(service, start_kirva, script=f"""
        var bridge = window.__APPSHELL__, invokeBefore = bridge.invoke;
        try {{ {attempt}; }} catch (e) {{}}
        window.same = window.__APPSHELL__ === bridge && window.__APPSHELL__.invoke === invokeBefore;
        invoke('after', 'debug_read', {{after: 0}});
    """)

    page.wait_value("calls.after", {"error": "Command debug_read not allowed by ACL"})
    assert page.evaluate("same") is True


# Numbers a page may hand dispatch that are no callback id: each is refused before it is
# converted (the test build's extension runs under UndefinedBehaviorSanitizer, which ends the
# web process at a conversion out of range).
NOT_CALLBACK_IDS = ["1e300", "-1e300", "Infinity", "-Infinity", "NaN", "2 ** 64", "2 ** 53",
                    "0", "-0", "-1", "0.5", "id + 0.5", "-id", "Number.MAX_VALUE",
                    "Number.MIN_VALUE"]


def test_dispatch_calls_nothing_for_a_number_that_is_no_callback_id(service, start_kirva):
    app, window, page = show(service, start_kirva, script="""
        window.got = [];
        window.id = window.__APPSHELL__.callback(function (event) { got.push(event); });
    """)

    page.evaluate(f"([{', '.join(NOT_CALLBACK_IDS)}].forEach(function (n) {{"
                  " window.__APPSHELL__.dispatch(n, 'wrong'); }), true)")
    page.evaluate("(window.__APPSHELL__.dispatch(id, 'right'), true)")

    assert page.evaluate("got") == ["right"]
    page.evaluate(f"(invoke('after', 'debug_log', {json.dumps(LOG_ARGS)}), true)")
    page.wait_value("calls.after", {"value": None})


# In a local page (the journal window's), which may listen: held() tells whether the bridge
# still holds the listening function, by dispatching to its id.
LISTENING = TRACK + """
window.got = [];
window.fn = window.__APPSHELL__.callback(function (event) { got.push(event.payload); });
window.keptCalls = 0;
window.kept = window.__APPSHELL__.callback(function () { keptCalls++; });
window.held = function () {
  var before = got.length;
  window.__APPSHELL__.dispatch(fn, {payload: 'probe'});
  return got.length > before && got.pop() === 'probe';
};
invoke('ping', 'plugin:event|listen', {event: 'ping', handler: fn});
invoke('pong', 'plugin:event|listen', {event: 'pong', handler: fn});
true"""


def test_unlisten_lets_the_listening_function_go_once_no_listener_names_it(service,
                                                                           start_kirva):
    app, window, page = show(service, start_kirva)
    journal_window, journal = open_journal(app, window, page)
    local = journal.page
    local.evaluate(f"(0, eval)({json.dumps(LISTENING)})")  # its globals, as a page script's
    local.wait_value("calls.ping !== 'pending' && calls.pong !== 'pending'", True)
    assert local.evaluate("held()") is True

    # The function still listens to "pong": it is kept. The event emitted after the unlisten
    # reaches the page after anything the unlisten sent it.
    local.evaluate("(invoke('unping', 'plugin:event|unlisten',"
                   " {event: 'ping', eventId: calls.ping.value}), true)")
    local.wait_value("calls.unping", {"value": None})
    local.evaluate("(invoke('emit', 'plugin:event|emit', {event: 'pong', payload: 'p'}), true)")
    local.wait_value("got", ["p"])
    assert local.evaluate("held()") is True

    local.evaluate("(invoke('unpong', 'plugin:event|unlisten',"
                   " {event: 'pong', eventId: calls.pong.value}), true)")
    local.wait_value("calls.unpong", {"value": None})
    local.wait_value("held()", False)
    # A function no listener ever named stays until the document ends.
    local.evaluate("(window.__APPSHELL__.dispatch(kept, {}), true)")
    assert local.evaluate("keptCalls") == 1
