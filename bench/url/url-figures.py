#!/usr/bin/python3
"""The URL parser's figures per input set (wpt, typical, docs; see url_sets.h):

- ns/URL: the time per address of urlkit_url_bench (google-benchmark): the median, and the
  range, of --rounds runs of --min-time seconds each. Depends on the machine and its load: with
  several --build folders (say a build of the code before a change and one after), each round
  runs every build once, in turn and in alternating order, so that a change of load touches
  them alike.
- instr/URL, branches/URL and the mispredictions per URL: callgrind (valgrind) on
  urlkit_url_parse_count, which parses the set once to warm up and once counted. Instructions are
  exact and independent of the load; mispredictions come from callgrind's branch predictor
  simulation (--branch-sim=yes), the same model for every build: "cond miss" are mispredicted
  conditional branches, "ind miss" mispredicted indirect branches (jump tables, calls through a
  pointer or the PLT). Allocation and freeing are counted as part of a parse.

Hardware counters (perf stat) are not used: they are missing on many virtual machines, and
callgrind's counts are exact and comparable from one machine to another.

Usage: bench/url/url-figures.py [--build DIR ...] [--sets wpt,typical,docs] [--min-time S]
       [--rounds N] [--no-time] [--no-callgrind]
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


def run_bench(bench, sets, min_time):
    """ns/URL per set from one run of the benchmark."""
    pattern = "^(" + "|".join(BENCHMARKS[s] for s in sets) + ")$"
    out = subprocess.run(
        [bench, "--benchmark_filter=" + pattern, "--benchmark_format=json",
         "--benchmark_min_time=%g" % min_time],
        check=True, capture_output=True, text=True).stdout
    names = {BENCHMARKS[s]: s for s in sets}
    return {names[run["name"]]: run["time_per_address"] * 1e9
            for run in json.loads(out)["benchmarks"] if run["name"] in names}


def times_per_build(benches, sets, min_time, rounds):
    """Per build, per set: (median, min, max) ns/URL over the rounds."""
    runs = [{s: [] for s in sets} for _ in benches]
    for r in range(rounds):
        order = list(range(len(benches)))
        if r % 2:
            order.reverse()
        for b in order:
            for s, t in run_bench(benches[b], sets, min_time).items():
                runs[b][s].append(t)
    return [{s: (statistics.median(v), min(v), max(v)) for s, v in per_set.items()}
            for per_set in runs]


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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("--build", action="append")
    parser.add_argument("--sets", default="wpt,typical,docs")
    parser.add_argument("--min-time", type=float, default=0.5)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--no-time", action="store_true")
    parser.add_argument("--no-callgrind", action="store_true")
    args = parser.parse_args()
    builds = args.build or [os.path.join(REPO, "build-release")]
    sets = [s for s in args.sets.split(",") if s]
    unknown = [s for s in sets if s not in BENCHMARKS]
    if unknown:
        sys.exit("unknown set(s): " + ", ".join(unknown))
    benches = [os.path.join(b, "bench", "url", "urlkit_url_bench") for b in builds]
    drivers = [os.path.join(b, "bench", "url", "urlkit_url_parse_count") for b in builds]
    for program in ([] if args.no_time else benches) + ([] if args.no_callgrind else drivers):
        if not os.access(program, os.X_OK):
            sys.exit("no %s: build it first" % program)

    times = ([{}] * len(builds) if args.no_time
             else times_per_build(benches, sets, args.min_time, args.rounds))
    counts = [{} for _ in builds]
    if not args.no_callgrind:
        with tempfile.TemporaryDirectory() as workdir:
            for b, driver in enumerate(drivers):
                counts[b] = {s: callgrind_counts(driver, s, workdir) for s in sets}

    row = "%-8s %7s %24s %10s %10s %10s %10s %10s"
    for b, build in enumerate(builds):
        print(build)
        print(row % ("set", "inputs", "ns/URL (min-max)", "instr/URL", "cond/URL", "cond miss",
                     "ind/URL", "ind miss"))
        for s in sets:
            time_text = "-"
            if s in times[b]:
                median, low, high = times[b][s]
                time_text = "%.1f (%.1f-%.1f)" % (median, low, high)
            inputs = "-"
            per_url = ["-"] * 5
            if s in counts[b]:
                n, c = counts[b][s]
                inputs = str(n)
                per_url = ["%.0f" % (c["Ir"] / n)] + [
                    "%.2f" % (c.get(e, 0) / n) for e in ("Bc", "Bcm", "Bi", "Bim")]
            print(row % (s, inputs, time_text, *per_url))


if __name__ == "__main__":
    main()
