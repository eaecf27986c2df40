// Parsing speed of urlkit::Url on each input set of url_sets.h: typical service addresses,
// every input of urltestdata.json, and the documentation set of real-world addresses. Reports
// the time per address (time_per_address) and heap allocations per parse (allocs_per_parse).
// url-figures.py prints these times with instructions and branch mispredictions per address.
#include <benchmark/benchmark.h>
#include <urlkit/url.h>

#include <string>

#include "allocation_counter.h"
#include "url_sets.h"

namespace {

using urlkit::Url;

void report(benchmark::State& state, size_t addresses, uint64_t allocations) {
  const double parses = static_cast<double>(addresses) * static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(parses));
  // Seconds per address; printed with an SI prefix ("312ns").
  state.counters["time_per_address"] =
      benchmark::Counter(parses, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_parse"] = static_cast<double>(allocations) / parses;
}

// Parses every input of the named set per iteration. The label reports how many inputs were
// timed.
void parse_set(benchmark::State& state, const char* name) {
  const UrlSet set = load_url_set(name);
  if (set.cases.empty()) {
    state.SkipWithError("input set is empty or missing");
    return;
  }
  const uint64_t before = allocation_count();
  for (auto _ : state) {
    for (const auto& c : set.cases) {
      auto url = Url::parse(c.input, c.base ? &*c.base : nullptr);
      benchmark::DoNotOptimize(url);
    }
  }
  report(state, set.cases.size(), allocation_count() - before);
  state.SetLabel(std::to_string(set.cases.size()) + " inputs");
}

void BM_ParseTypicalAddresses(benchmark::State& state) {
  parse_set(state, "typical");
}
BENCHMARK(BM_ParseTypicalAddresses);

void BM_ParseOneTypicalAddress(benchmark::State& state) {
  const std::string address = load_url_set("typical").cases.front().input;
  const uint64_t before = allocation_count();
  for (auto _ : state) {
    auto url = Url::parse(address);
    benchmark::DoNotOptimize(url);
  }
  report(state, 1, allocation_count() - before);
}
BENCHMARK(BM_ParseOneTypicalAddress);

void BM_ParseUrlTestData(benchmark::State& state) {
  parse_set(state, "wpt");
}
BENCHMARK(BM_ParseUrlTestData);

void BM_ParseDocumentationAddresses(benchmark::State& state) {
  parse_set(state, "docs");
}
BENCHMARK(BM_ParseDocumentationAddresses);

}  // namespace

BENCHMARK_MAIN();
