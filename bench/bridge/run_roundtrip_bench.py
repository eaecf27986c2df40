#!/usr/bin/python3
"""Page round-trip benchmark: the application's command bridge against a bare WebKitGTK script
message channel with reply and no checks (bare-roundtrip), from the same fixture page.

For each launch: a fresh private desktop (Xvfb, openbox, session bus, home), the program started
on the fixture page http://127.0.0.1:18473/auth/login, which, after WARM-UP calls of each kind,
makes N sequential calls of each kind, timed with performance.now() in batches of ten (the
page's clock ticks in whole milliseconds) and as a whole series, then posts the times to the
fixture service:
- "log": debug_log with a short detail, answered with null (bare: "log", answered with null);
- "send 216 KB": debug_log whose detail is as long as a full journal's debug_read reply (400
  entries of 500 bytes: 216 KB of JSON), answered with null: the page-to-native direction of a
  payload that size (bare: "send", the same arguments, the detail read out, answered with null);
- "read 400" (bare only): a reply of 400 entries of 500 bytes, native to page. In the
  application debug_read is granted to local pages only and the test build shows none, so its
  page round trip cannot be timed there; its native cost (the reply on 400 entries) is in
  bridge_native_bench.
Launches alternate between the two programs. Per kind it prints, over all launches, the median
per call of the batches and the mean per call of the whole series, and the ratio application /
bare (over all batches, and the median of the launch pairs' own ratios, with the pair ratios'
spread and the 95% interval of their median, which decides whether the ratio is at most 1.0).

Run (needs the test build of the application with benchmarks on):
  cmake -S . -B build-bridge-e2e -G Ninja -DKIRVA_WEB_ORIGIN=http://127.0.0.1:18473 \
        -DKIRVA_DEVELOPER_EXTRAS=ON -DKIRVA_SANITIZE_WEB_EXTENSION=OFF -DKIRVA_BUILD_BENCH=ON
  cmake --build build-bridge-e2e --target kirva-desktop bare-roundtrip
  unshare -n sh -c 'ip link set lo up && /usr/bin/python3 bench/bridge/run_roundtrip_bench.py \
        --build build-bridge-e2e --runs 30'
(the fixture service takes the fixed port 127.0.0.1:18473; the private network namespace keeps
it from meeting another run; the extension is built without the test build's sanitizer, whose
checks would be timed too). Options: --build DIR (default build-e2e), --runs N, --calls N,
--warm-up N. Not part of `make test`."""
import argparse
import json
import math
import os
import statistics
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from harness.desktop import Desktop  # noqa: E402
from harness.fixture_service import FixtureService  # noqa: E402
from harness.pages import html  # noqa: E402
from harness.processes import end, spawn  # noqa: E402

PAGE_PATH = "/auth/login"
ENTRY_BYTES = len(json.dumps({"seq": 400, "kind": "console", "detail": "x" * 500},
                             separators=(",", ":")))
PAYLOAD_CHARS = 400 * ENTRY_BYTES

# The page: the same calls through whichever channel the program gives it.
PAGE_SCRIPT = """
var bare = !window.__APPSHELL__;
var payload = 'x'.repeat(%(payload)d);
var kinds = [
  ['log', 'debug_log', 'log', {kind: 'bench', detail: 'round trip'}],
  ['send 216 KB', 'debug_log', 'send', {kind: 'bench', detail: payload}]
];
if (bare) kinds.push(['read 400', null, 'read', {}]);
function call(kind) {
  if (bare) return window.webkit.messageHandlers.roundtrip.postMessage({cmd: kind[2], args: kind[3]});
  return window.__APPSHELL__.invoke(kind[1], kind[3]);
}
// The page's clock ticks in whole milliseconds: calls are timed in batches of ten.
async function series(kind, count) {
  var times = [], start = performance.now();
  for (var i = 0; i < count; i += 10) {
    var before = performance.now();
    for (var j = 0; j < 10; j++) await call(kind);
    times.push((performance.now() - before) / 10);
  }
  return {times: times, calls: times.length * 10, total: performance.now() - start};
}
async function measure() {
  var result = {};
  for (var kind of kinds) {
    await series(kind, %(warm_up)d);
    result[kind[0]] = await series(kind, %(calls)d);
  }
  return result;
}
addEventListener('load', function () {
  measure().then(function (result) { window.benchResult = result; },
                 function (error) { window.benchResult = {error: String(error)}; })
    .then(function () { %(report)s });
});
"""


def main():
    options = parse_arguments()
    service = FixtureService(port=18473).start()
    service.page(PAGE_PATH, html(body="<p>Round-trip benchmark page.</p>", script=PAGE_SCRIPT % {
        "payload": PAYLOAD_CHARS, "warm_up": options.warm_up, "calls": options.calls,
        "report": service.report("roundtrip", "window.benchResult")}))
    programs = {
        "bare channel": [os.path.join(options.build, "bench", "bridge", "bare-roundtrip"),
                         service.url(PAGE_PATH)],
        "kirva bridge": [os.path.join(options.build, "src", "kirva-desktop")],
    }
    results = {name: {} for name in programs}
    try:
        for run in range(options.runs):
            for name, argv in programs.items():
                measured = measure_launch(argv, service)
                for kind, series in measured.items():
                    results[name].setdefault(kind, []).append(series)
                print(f"run {run + 1:2} {name:13} " + "   ".join(
                    f"{kind} {statistics.median(s['times']):.3f} ms"
                    for kind, s in measured.items()), flush=True)
    finally:
        service.stop()
    print_summary(results)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build-e2e"))
    # Thirty launch pairs decide a ratio whose pairs spread as widely as they do on a shared
    # machine; fewer leave the interval of the median ratio across 1.0.
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--calls", type=int, default=500)
    parser.add_argument("--warm-up", type=int, default=50)
    return parser.parse_args()


def measure_launch(argv, service):
    """One launch on a fresh desktop: the page's series of times, by kind of call."""
    with tempfile.TemporaryDirectory(prefix="roundtrip-bench-") as workdir:
        desktop = Desktop(workdir).start()
        process = None
        try:
            reports_before = len(service.reports("roundtrip"))
            process = spawn(argv, desktop.env(), os.path.join(workdir, "program.log"))
            deadline = time.monotonic() + 300
            while len(service.reports("roundtrip")) == reports_before:
                if process.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError(f"{argv[0]} ended or its page never reported; see "
                                       f"{workdir}/program.log")
                time.sleep(0.1)
            result = service.reports("roundtrip")[reports_before]
            if not result or "error" in result:
                raise RuntimeError(f"{argv[0]}: the page's calls failed: {result}")
            return result
        finally:
            end(process)
            desktop.stop()


def print_summary(results):
    print(f"\nper call, over all launches (payload of the 216 KB kinds: {PAYLOAD_CHARS} "
          "characters)")
    summary = {}
    for name, kinds in results.items():
        for kind, runs in kinds.items():
            times = [t for series in runs for t in series["times"]]
            calls = sum(series["calls"] for series in runs)
            mean = sum(series["total"] for series in runs) / calls
            summary[(name, kind)] = (statistics.median(times), mean)
            print(f"{name:13} {kind:12} median {summary[(name, kind)][0]:8.3f} ms   "
                  f"mean {mean:8.3f} ms   (p10 {quantile(times, 0.1):.3f}, "
                  f"p90 {quantile(times, 0.9):.3f} of batches of 10; {calls} calls)")
    for kind in results["kirva bridge"]:
        app, bare = summary[("kirva bridge", kind)], summary.get(("bare channel", kind))
        if bare:
            # Launches alternate, so each pair saw about the same load on the machine.
            pairs = [statistics.median(a["times"]) / statistics.median(b["times"])
                     for a, b in zip(results["kirva bridge"][kind], results["bare channel"][kind])]
            print(f"ratio kirva bridge / bare channel, {kind}: median {app[0] / bare[0]:.3f}, "
                  f"mean {app[1] / bare[1]:.3f}, median of the {len(pairs)} launch pairs' "
                  f"ratios {statistics.median(pairs):.3f}")
            # A batch's time is a few ticks of the page's millisecond clock, so the batch medians
            # (and their ratios) come in coarse steps; each launch's whole series, hundreds of
            # calls in one timing, gives the finer mean per call, and its pair ratios decide.
            means = [(a["total"] / a["calls"]) / (b["total"] / b["calls"])
                     for a, b in zip(results["kirva bridge"][kind], results["bare channel"][kind])]
            for label, ratios in (("batch medians", pairs), ("series means", means)):
                low, high = median_interval(ratios)
                print(f"  pair ratios of the {label}: median {statistics.median(ratios):.3f}, "
                      f"range {min(ratios):.3f}-{max(ratios):.3f}, p10-p90 "
                      f"{quantile(ratios, 0.1):.3f}-{quantile(ratios, 0.9):.3f}; 95% interval of "
                      f"the median {low:.3f}-{high:.3f}: {verdict(low, high)}")


def median_interval(values):
    """The distribution-free 95% confidence interval of the median: the order statistics k and
    n + 1 - k, with k the largest for which fewer than k of n values fall below the median with
    probability at most 2.5% (a sign test). Needs at least six values to say anything."""
    ordered, n = sorted(values), len(values)
    k, below = 0, 0.0
    while k < n and below + math.comb(n, k) / 2 ** n <= 0.025:
        below += math.comb(n, k) / 2 ** n
        k += 1
    if k == 0:
        return ordered[0], ordered[-1]
    return ordered[k - 1], ordered[n - k]


def verdict(low, high):
    if high <= 1.0:
        return "decided, at most 1.0"
    if low > 1.0:
        return "decided, above 1.0"
    return "undecided (more launch pairs needed)"


def quantile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


if __name__ == "__main__":
    main()
