"""Reading page state of any window through WebKit's remote inspector.

WebKit serves the inspector on WEBKIT_INSPECTOR_HTTP_SERVER when the webviews have developer
extras enabled. The page at "/" lists the inspectable pages (name, address and the socket path
"/socket/<connection>/<target>/WebPage"). On that websocket the backend first announces the
page's target with Target.targetCreated; messages for the page are wrapped in
Target.sendMessageToTarget and its answers come back in Target.dispatchMessageFromTarget."""
import html
import itertools
import json
import re
import time
import urllib.request

import websocket

from .waiting import wait_until

_TARGET_ROW = re.compile(
    r'<div class="targetname">(.*?)</div><div class="targeturl">(.*?)</div>.*?'
    r"'/socket/(\d+/\d+/\w+)'", re.S)


class PageTarget:
    def __init__(self, name, url, socket_path):
        self.name = name
        self.url = url
        self.socket_path = socket_path

    def __repr__(self):
        return f"PageTarget({self.name!r}, {self.url!r})"


class Inspector:
    def __init__(self, address):
        self.address = address

    def targets(self):
        """The inspectable pages; empty while the inspector is not up yet."""
        try:
            with urllib.request.urlopen(f"http://{self.address}/", timeout=5) as answer:
                listing = answer.read().decode()
        except OSError:
            return []
        return [PageTarget(html.unescape(name), html.unescape(url), path)
                for name, url, path in _TARGET_ROW.findall(listing)]

    def wait_target(self, matches, what, timeout=30):
        """Waits for a page whose target satisfies matches(target) and returns it."""
        def find():
            return next((t for t in self.targets() if matches(t)), None)
        return wait_until(find, lambda: f"an inspectable page with {what} "
                                        f"(pages: {self.targets()})", timeout)

    def evaluate(self, target, expression, timeout=30):
        """Evaluates expression in the page's main frame and returns its value (through JSON)."""
        connection, session = self._connect(target, timeout)
        try:
            return session.evaluate(expression)
        finally:
            connection.close()

    def console_messages(self, target, timeout=30):
        """The messages the page has written to its console so far, oldest first."""
        connection, session = self._connect(target, timeout)
        try:
            return session.console_messages()
        finally:
            connection.close()

    def _connect(self, target, timeout):
        """A connection to the page whose target is announced. Right after an earlier
        connection to the same page closes, WebKit may drop the next one before announcing
        the target; nothing has been sent on it then, so connecting again is safe."""
        def connect():
            connection = websocket.create_connection(
                f"ws://{self.address}/socket/{target.socket_path}", timeout=timeout)
            try:
                return connection, _Session(connection)
            except websocket.WebSocketConnectionClosedException:
                connection.close()
                return None
        return wait_until(connect, f"the inspector to take a connection to {target}", timeout)


class _Session:
    def __init__(self, connection):
        self.connection = connection
        self.ids = itertools.count(1)
        self.target_id = None
        while self.target_id is None:
            message = json.loads(connection.recv())
            if message.get("method") == "Target.targetCreated":
                self.target_id = message["params"]["targetInfo"]["targetId"]

    def evaluate(self, expression):
        answer = self._call("Runtime.evaluate", {"expression": f"JSON.stringify({expression})",
                                                 "returnByValue": True})
        result = answer["result"]
        if result.get("wasThrown"):
            raise RuntimeError(f"page threw: {result['result'].get('description')}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def console_messages(self):
        """Enabling the console replays the messages the page has written so far before the
        answer comes: each as {"level", "text", "parameters"}, a parameter being its value
        when it is a string and the inspector's description of it otherwise."""
        messages = []

        def collect(event):
            if event.get("method") == "Console.messageAdded":
                message = event["params"]["message"]
                messages.append({"level": message.get("level"), "text": message.get("text"),
                                 "parameters": [p.get("value", p.get("description"))
                                                for p in message.get("parameters", [])]})
        self._call("Console.enable", {}, collect)
        return messages

    def _call(self, method, params, on_event=None):
        """Sends one command to the page and returns its answer; events the page sends
        before the answer go to on_event."""
        inner_id = next(self.ids)
        inner = {"id": inner_id, "method": method, "params": params}
        self.connection.send(json.dumps({
            "id": next(self.ids), "method": "Target.sendMessageToTarget",
            "params": {"targetId": self.target_id, "message": json.dumps(inner)}}))
        while True:
            message = json.loads(self.connection.recv())
            if message.get("method") != "Target.dispatchMessageFromTarget":
                continue
            answer = json.loads(message["params"]["message"])
            if "id" not in answer:
                if on_event:
                    on_event(answer)
                continue
            if answer["id"] != inner_id:
                continue
            if "error" in answer:
                raise RuntimeError(f"inspector error: {answer['error']}")
            return answer
