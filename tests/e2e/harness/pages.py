"""Fixture pages in a few lines: an HTML document with some body and script, and the script
that reports what the page sees back to the fixture service."""
import json

REPORT_PATH = "/__report"


def html(body="", script="", title="KIRVA service"):
    return ("<!doctype html><html><head><meta charset=utf-8>"
            f"<title>{title}</title></head><body>{body}"
            f"<script>{script}</script></body></html>")


def report(name, expression, service_origin):
    """A statement that evaluates expression in the page and posts the result as report name.
    The result goes through JSON; an exception is reported as {"error": text}. The report is
    sent as text/plain, so pages of other origins reach the service without a preflight."""
    return (f"fetch({json.dumps(service_origin + REPORT_PATH)}, {{method: 'POST', "
            "keepalive: true, headers: {'Content-Type': 'text/plain'}, "
            f"body: JSON.stringify({{name: {json.dumps(name)}, value: (function () {{ "
            f"try {{ return ({expression}); }} catch (e) {{ return {{error: String(e)}}; }} "
            "})()})});")


def report_on_load(name, expression, service_origin):
    """Like report, once the page's load event has fired."""
    return (f"addEventListener('load', function () {{ "
            f"{report(name, expression, service_origin)} }});")
