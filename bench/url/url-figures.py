#!/usr/bin/python3
"""The URL parser's figures per input set (wpt, typical, docs; see url_sets.h):

- ns/URL: the time per address of urlkit_url_bench (google-benchmark), the median of
  --repetitions runs of --min-time seconds each. Depends on the machine and its load: compare
  figures taken one after another on the same machine.
- instr/URL, branches/URL and the mispredictions per URL: callgrind (valgrind) on
  urlkit_url_parse_count, which parses the set once to warm up and once counted. Instructions are
  exact and independent of the load; mispredictions come from callgrind's branch predictor
  simulation (--branch-sim=yes), the same model for every build: "cond miss" are mispredicted
  conditional branches, "ind miss" mispredicted indirect branches (jump tables, calls through a
  pointer). Allocation and freeing are counted as part of a parse.

Usage: bench/url/url-figures.py [--build DIR] [--sets wpt,typical,docs] [--min-time S]
       [--repetitions N] [--no-time] [--no-callgrind]
DIR is a build with KIRVA_BUILD_BENCH=ON, by default build-release, configured with
-DCMAKE_BUILD_TYPE=Release; it needs the targets urlkit_url_bench and urlkit_url_parse_count.
Not part of `make test`."""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The benchmark timing each set.
BENCHMARKS = {
    "wpt": "BM_ParseUrlTestData",
    "typical": "BM_ParseTypicalAddresses",
    "docs": "BM_ParseDocumentationAddresses",
}


def times_per_set(bench, sets, min_time, repetitions):
    """ns/URL per set: the median over the repetitions."""
    pattern = "^(" + "|".join(BENCHMARKS[s] for s in sets) + ")$"
    out = subprocess.run(
        [bench, "--benchmark_filter=" + pattern, "--benchmark_format=json",
         "--benchmark_min_time=%g" % min_time, "--benchmark_repetitions=%d" % repetitions,
         "--benchmark_report_aggregates_only=false"],
        check=True, capture_output=True, text=True).stdout
    runs = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        runs.setdefault(run["run_name"], []).append(run["time_per_address"] * 1e9)
    return {s: (statistics.median(runs[BENCHMARKS[s]]), min(runs[BENCHMARKS[s]]),
                max(runs[BENCHMARKS[s]])) for s in sets}


def callgrind_counts(driver, set_name, workdir):
    """Instructions and branch counts of one counted pass over the set, and its input count."""
    out_file = os.path.join(workdir, set_name + ".out")
    run = subprocess.run(
        ["valgrind", "--tool=callgrind", "--collect-atstart=no", "--branch-sim=yes",
         "--callgrind-out-file=" + out_file, driver, set_name],
        capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("callgrind failed on %s:\n%s" % (set_name, run.stderr))
    inputs = int(re.match(r"(\d+) inputs", run.stdout).group(1))
    events = totals = None
    with open(out_file) as f:
        for line in f:
            if line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith(("summary:", "totals:")):
                totals = [int(v) for v in line.split()[1:]]
    if not events or not totals or totals[0] == 0:
        sys.exit("callgrind counted nothing on %s: is the driver built with valgrind's headers?"
                 % set_name)
    counts = dict(zip(events, totals))
    return inputs, counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build-release"))
    parser.add_argument("--sets", default="wpt,typical,docs")
    parser.add_argument("--min-time", type=float, default=1.0)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--no-time", action="store_true")
    parser.add_argument("--no-callgrind", action="store_true")
    args = parser.parse_args()
    sets = [s for s in args.sets.split(",") if s]
    unknown = [s for s in sets if s not in BENCHMARKS]
    if unknown:
        sys.exit("unknown set(s): " + ", ".join(unknown))
    bench = os.path.join(args.build, "bench", "url", "urlkit_url_bench")
    driver = os.path.join(args.build, "bench", "url", "urlkit_url_parse_count")
    for program in ([] if args.no_time else [bench]) + ([] if args.no_callgrind else [driver]):
        if not os.access(program, os.X_OK):
            sys.exit("no %s: build it first" % program)

    times = {} if args.no_time else times_per_set(bench, sets, args.min_time, args.repetitions)
    counts = {}
    if not args.no_callgrind:
        with tempfile.TemporaryDirectory() as workdir:
            counts = {s: callgrind_counts(driver, s, workdir) for s in sets}

    print("%-8s %7s %22s %10s %10s %10s %10s %10s" % (
        "set", "inputs", "ns/URL (min-max)", "instr/URL", "cond/URL", "cond miss", "ind/URL",
        "ind miss"))
    for s in sets:
        time_text = "-"
        if s in times:
            median, low, high = times[s]
            time_text = "%.1f (%.1f-%.1f)" % (median, low, high)
        inputs = "-"
        per_url = ["-"] * 5
        if s in counts:
            n, c = counts[s]
            inputs = str(n)
            per_url = ["%.0f" % (c["Ir"] / n)] + [
                "%.2f" % (c.get(e, 0) / n) for e in ("Bc", "Bcm", "Bi", "Bim")]
        print("%-8s %7s %22s %10s %10s %10s %10s %10s" % (s, inputs, time_text, *per_url))


if __name__ == "__main__":
    main()
