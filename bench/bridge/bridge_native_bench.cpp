// Native costs of the bridge and the journal: appending an entry, looking a call's grants up,
// writing the debug_read reply of a full journal, and whole admitted calls on the mock.
#include <benchmark/benchmark.h>

#include <string>

#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "bridge/find_grants.h"
#include "bridge/json_arguments.h"
#include "context/context.h"
#include "context/embedded_pages.h"
#include "context/generated.h"
#include "journal/commands.h"
#include "journal/journal.h"
#include "lib/lib.h"

namespace {

using namespace kirva_desktop_lib;

const appshell::Context& record() {
  static const appshell::Context context =
      context::build_embedded_context(context::embedded_pages());
  return context;
}

// The start-up's own work on the configuration: the record built from the generated tables
// (the manifests, the access rules with their grants' patterns compiled, the window entries).
void BM_BuildEmbeddedContext(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(context::build_embedded_context(context::embedded_pages()));
}
BENCHMARK(BM_BuildEmbeddedContext);

void fill(journal::Journal& journal) {
  for (int i = 0; i < 400; ++i) journal.append("console", std::string(500, 'x'));
}

void BM_AppendEntry(benchmark::State& state) {
  journal::Journal journal;
  const std::string detail(500, 'x');
  for (auto _ : state) journal.append("console", detail);
}
BENCHMARK(BM_AppendEntry);

void BM_FindGrantsServiceDebugLog(benchmark::State& state) {
  appshell::Caller caller{false, std::string(context::kServiceOrigin)};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        appshell::find_grants(record().access_rules, "debug_log", "main", "main", caller));
}
BENCHMARK(BM_FindGrantsServiceDebugLog);

void BM_FindGrantsLocalWindowTitle(benchmark::State& state) {
  appshell::Caller caller{true, "appshell://localhost"};
  for (auto _ : state)
    benchmark::DoNotOptimize(appshell::find_grants(record().access_rules, "plugin:window|title",
                                                   "journal", "journal", caller));
}
BENCHMARK(BM_FindGrantsLocalWindowTitle);

void BM_DebugReadReply400x500(benchmark::State& state) {
  journal::Journal journal;
  fill(journal);
  for (auto _ : state) benchmark::DoNotOptimize(journal::read_entries_json(journal, 0));
}
BENCHMARK(BM_DebugReadReply400x500);

// A call's arguments as the page sends a 216 KB detail: the bridge's reader, and the JSON
// library's own reader that it stands in for.
const std::string& long_detail_arguments() {
  static const std::string text =
      R"({"kind":"bench","detail":")" + std::string(216 * 1024, 'x') + R"("})";
  return text;
}

void BM_ReadArguments216KB(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(appshell::parse_json_arguments(long_detail_arguments()));
}
BENCHMARK(BM_ReadArguments216KB);

void BM_ReadArguments216KBWithTheLibrary(benchmark::State& state) {
  const std::string& text = long_detail_arguments();
  for (auto _ : state)
    benchmark::DoNotOptimize(nlohmann::json::parse(text.begin(), text.end(), nullptr, false));
}
BENCHMARK(BM_ReadArguments216KBWithTheLibrary);

// One whole debug_log call through the bridge: classification, key, lookup, verdict, handler;
// from a page of the service (a remote caller, admitted by a grant's address pattern) and from
// a local page of the same window. The mock takes the arguments as a parsed value: with
// `parse_each_call` the loop parses them on every call as well (the JSON library's reader,
// where the real backend uses the bridge's own reader, timed in BM_ReadArguments*).
void bridge_call_debug_log(benchmark::State& state, const std::string& origin,
                           bool parse_each_call) {
  appshell::App app = std::move(assemble_app().build(record())).value();
  app.run([](appshell::AppHandle&, const appshell::RunEvent&) {});
  appshell::AppHandle handle = app.handle();
  const std::string key = appshell::mock::bridge_key(handle);
  constexpr std::string_view kArguments = R"({"kind":"page","detail":"bench"})";
  const appshell::InvokeBody parsed = appshell::mock::json_args(kArguments);
  auto call = [&] {
    return appshell::mock::fire_ipc(
        handle, "main", origin, "debug_log", key,
        parse_each_call ? appshell::mock::json_args(kArguments) : parsed);
  };
  // A refused call would time the refusal, not the admitted call.
  if (!call().ok) state.SkipWithError("debug_log was not admitted");
  for (auto _ : state) benchmark::DoNotOptimize(call());
}

void BM_BridgeCallDebugLog(benchmark::State& state) {
  bridge_call_debug_log(state, std::string(context::kServiceOrigin), true);
}
BENCHMARK(BM_BridgeCallDebugLog);

void BM_BridgeCallDebugLogLocalPage(benchmark::State& state) {
  bridge_call_debug_log(state, "appshell://localhost", true);
}
BENCHMARK(BM_BridgeCallDebugLogLocalPage);

void BM_BridgeCallDebugLogParsedArguments(benchmark::State& state) {
  bridge_call_debug_log(state, std::string(context::kServiceOrigin), false);
}
BENCHMARK(BM_BridgeCallDebugLogParsedArguments);

void BM_BridgeCallDebugLogLocalPageParsedArguments(benchmark::State& state) {
  bridge_call_debug_log(state, "appshell://localhost", false);
}
BENCHMARK(BM_BridgeCallDebugLogLocalPageParsedArguments);

// The whole debug_read call of the journal page on a full journal: checks, handler and reply.
void BM_BridgeCallDebugRead400x500(benchmark::State& state) {
  appshell::App app = std::move(assemble_app().build(record())).value();
  app.run([](appshell::AppHandle&, const appshell::RunEvent&) {});
  appshell::AppHandle handle = app.handle();
  (void)appshell::WebviewWindowBuilder(handle, "journal", appshell::WebviewUrl::app("journal.html"))
      .build();
  fill(handle.state<journal::Journal>());
  const std::string key = appshell::mock::bridge_key(handle);
  for (auto _ : state)
    benchmark::DoNotOptimize(appshell::mock::fire_ipc(handle, "journal", "appshell://localhost",
                                                      "debug_read", key,
                                                      appshell::mock::json_args(R"({"after":0})")));
}
BENCHMARK(BM_BridgeCallDebugRead400x500);

}  // namespace

BENCHMARK_MAIN();
