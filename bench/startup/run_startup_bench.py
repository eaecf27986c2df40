#!/usr/bin/python3
"""Start-up benchmark: the application against one bare WebKitGTK webview on the same page.

For each launch: a fresh private desktop (Xvfb, openbox, session bus, home), the program started
on the fixture page http://127.0.0.1:18473/auth/login, and two figures:
- start-up: from just before the process is spawned to the page's load event (the page reports
  Date.now() on `load` to the fixture service; same clock, so no polling delay is counted);
- peak memory: the highest sum of RSS of the process and all its descendants (WebKitWebProcess,
  WebKitNetworkProcess), sampled every 20 ms from start until SETTLE seconds after the load.
Launches alternate between the two programs after one discarded warm-up launch of each, and the
medians are printed with their ratio (application / bare).

Run (needs the test build of the application, and the baseline program from any build with
benchmarks on, such as the product build):
  cmake -S . -B build-e2e -G Ninja -DKIRVA_WEB_ORIGIN=http://127.0.0.1:18473 \
        -DKIRVA_DEVELOPER_EXTRAS=ON
  cmake --build build-e2e --target kirva-desktop
  cmake -S . -B build -G Ninja && cmake --build build --target bare-webview
  /usr/bin/python3 bench/startup/run_startup_bench.py --runs 20
Options: --kirva PATH (default build-e2e/src/kirva-desktop), --bare PATH (default: the first of
build-e2e, build, build-bench that has bench/startup/bare-webview), --runs N, --settle SECONDS.
Both programs run with developer extras on (the test build has them), neither with the
inspector server."""
import argparse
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
from harness.waiting import wait_until  # noqa: E402

PAGE_PATH = "/auth/login"
SAMPLE_INTERVAL = 0.02


def main():
    options = parse_arguments()
    service = FixtureService(port=18473).start()
    service.page(PAGE_PATH, html(body="<h1>KIRVA</h1><p>Start-up benchmark page.</p>",
                                 script=service.report_on_load("loaded", "Date.now()")))
    programs = {
        "bare webview": [options.bare, "--developer-extras", "--title", "KIRVA",
                         service.url(PAGE_PATH)],
        "kirva-desktop": [options.kirva],
    }
    results = {name: [] for name in programs}
    try:
        for name, argv in programs.items():
            measure_launch(argv, service, options.settle)  # warm-up, not counted
        for run in range(options.runs):
            for name, argv in programs.items():
                started_ms, peak_kib = measure_launch(argv, service, options.settle)
                results[name].append((started_ms, peak_kib))
                print(f"run {run + 1:2} {name:14} start-up {started_ms:7.1f} ms   "
                      f"peak memory {peak_kib / 1024:7.1f} MiB", flush=True)
    finally:
        service.stop()
    print_summary(results)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kirva", default=os.path.join(REPO, "build-e2e", "src",
                                                        "kirva-desktop"))
    parser.add_argument("--bare", default=default_bare_webview())
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--settle", type=float, default=2.0)
    return parser.parse_args()


def default_bare_webview():
    candidates = [os.path.join(REPO, build, "bench", "startup", "bare-webview")
                  for build in ("build-e2e", "build", "build-bench")]
    return next((path for path in candidates if os.access(path, os.X_OK)), candidates[0])


def measure_launch(argv, service, settle):
    """One launch on a fresh desktop: (ms from spawn to the load event, peak RSS in KiB)."""
    with tempfile.TemporaryDirectory(prefix="startup-bench-") as workdir:
        desktop = Desktop(workdir).start()
        process = None
        try:
            reports_before = len(service.reports("loaded"))
            spawned_ms = time.time() * 1000
            process = spawn(argv, desktop.env(), os.path.join(workdir, "program.log"))
            peak = 0
            loaded_at = None
            deadline = time.monotonic() + 60
            while loaded_at is None or time.monotonic() < loaded_at + settle:
                peak = max(peak, tree_rss_kib(process.pid))
                if loaded_at is None and len(service.reports("loaded")) > reports_before:
                    loaded_at = time.monotonic()
                if process.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError(f"{argv[0]} ended or never loaded the page; see "
                                       f"{workdir}/program.log")
                time.sleep(SAMPLE_INTERVAL)
            load_event_ms = service.reports("loaded")[reports_before]
            return load_event_ms - spawned_ms, peak
        finally:
            end(process)
            desktop.stop()


def tree_rss_kib(root_pid):
    """Sum of VmRSS of root_pid and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            parent = parent_pid(entry)
            if parent is not None:
                children.setdefault(parent, []).append(int(entry))
    total, pending = 0, [root_pid]
    while pending:
        pid = pending.pop()
        total += rss_kib(pid)
        pending.extend(children.get(pid, []))
    return total


def parent_pid(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            # The command name is in parentheses and may hold spaces; ppid follows the state.
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def print_summary(results):
    print()
    medians = {}
    for name, samples in results.items():
        times = [t for t, _ in samples]
        peaks = [p / 1024 for _, p in samples]
        medians[name] = (statistics.median(times), statistics.median(peaks))
        print(f"{name:14} start-up median {medians[name][0]:7.1f} ms "
              f"(min {min(times):.1f}, max {max(times):.1f});  peak memory median "
              f"{medians[name][1]:7.1f} MiB (min {min(peaks):.1f}, max {max(peaks):.1f})")
    app, bare = medians["kirva-desktop"], medians["bare webview"]
    print(f"ratio kirva-desktop / bare webview: start-up {app[0] / bare[0]:.3f}, "
          f"peak memory {app[1] / bare[1]:.3f}")


if __name__ == "__main__":
    main()
