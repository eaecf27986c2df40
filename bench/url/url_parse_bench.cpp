// Parsing speed of urlkit::Url: typical service addresses, and every input of urltestdata.json.
// Reports the time per address (time_per_address) and heap allocations per parse
// (allocs_per_parse).
#include <benchmark/benchmark.h>
#include <urlkit/url.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_counter.h"

namespace {

using urlkit::Url;

const std::vector<std::string> kTypicalAddresses = {
    "https://www.kirva.example/explore/events?x=1#top",
    "https://www.kirva.example/auth/login",
    "https://kirva.example/",
    "https://www.kirva.example/u/alice/posts/12345?ref=feed&page=2",
    "http://127.0.0.1:18473/journal.html",
    "appshell://localhost/journal.html",
    "appshell-ipc://localhost/debug_log",
    "kirva-desktop://open/event/42",
};

struct Case {
  std::string input;
  std::optional<Url> base;
};

// urltestdata.json's inputs with their bases parsed beforehand, so that only the input's parse
// is timed. The label reports how many inputs were timed.
std::vector<Case> load_wpt_cases() {
  std::ifstream file(URLKIT_WPT_DIR "/urltestdata.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const auto data = nlohmann::json::parse(text.str(), nullptr, false);
  std::vector<Case> cases;
  if (data.is_discarded()) return cases;
  for (const auto& entry : data) {
    if (!entry.is_object()) continue;
    Case c{entry["input"], std::nullopt};
    if (!entry["base"].is_null()) {
      c.base = Url::parse(entry["base"].get<std::string>());
      if (!c.base) continue;
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

void report(benchmark::State& state, size_t addresses, uint64_t allocations) {
  const double parses = static_cast<double>(addresses) * static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(parses));
  // Seconds per address; printed with an SI prefix ("312ns").
  state.counters["time_per_address"] =
      benchmark::Counter(parses, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_parse"] = static_cast<double>(allocations) / parses;
}

void BM_ParseTypicalAddresses(benchmark::State& state) {
  const uint64_t before = allocation_count();
  for (auto _ : state) {
    for (const auto& address : kTypicalAddresses) {
      auto url = Url::parse(address);
      benchmark::DoNotOptimize(url);
    }
  }
  report(state, kTypicalAddresses.size(), allocation_count() - before);
}
BENCHMARK(BM_ParseTypicalAddresses);

void BM_ParseOneTypicalAddress(benchmark::State& state) {
  const std::string& address = kTypicalAddresses[0];
  const uint64_t before = allocation_count();
  for (auto _ : state) {
    auto url = Url::parse(address);
    benchmark::DoNotOptimize(url);
  }
  report(state, 1, allocation_count() - before);
}
BENCHMARK(BM_ParseOneTypicalAddress);

void BM_ParseUrlTestData(benchmark::State& state) {
  static const std::vector<Case> cases = load_wpt_cases();
  const uint64_t before = allocation_count();
  for (auto _ : state) {
    for (const auto& c : cases) {
      auto url = Url::parse(c.input, c.base ? &*c.base : nullptr);
      benchmark::DoNotOptimize(url);
    }
  }
  report(state, cases.size(), allocation_count() - before);
  state.SetLabel(std::to_string(cases.size()) + " inputs");
}
BENCHMARK(BM_ParseUrlTestData);

}  // namespace

BENCHMARK_MAIN();
