// A core of the tests' own for the gtk backend: it records what the backend reports, serves
// local pages from a table, answers bridge calls by their command, and lets each test script its
// window's life.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/ipc_dispatch.h"
#include "core/backend.h"
#include "core/core_events.h"

namespace appshell {

// The page-command key the recording core hands to its window's bridge.
inline constexpr std::string_view kRecordingKey = "recording-core-key-0";

class AppCore {
 public:
  backend::NativeApp* app = nullptr;
  backend::NativeWindow* window = nullptr;  // the one window of the test, while it exists
  std::string start_url;
  bool visible = true;                         // whether the window is shown when made
  std::map<std::string, LocalResponse> pages;  // by request address
  std::vector<std::string> allowed_prefixes;   // navigations allowed; everything else refused
  std::vector<std::string> events;             // what the backend reported, in order
  // The responders of bridge calls of command "keep", held until the test lets them go.
  std::vector<Responder> kept;
  // Called for each bridge call of command "report": the arguments' "text".
  std::function<void(AppCore&, const std::string&)> on_report;
  // Called once the window of the test has been made.
  std::function<void(AppCore&)> on_ready;
};

// Runs the application until its window closes or `timeout_ms` passes; returns the exit status
// (99 on time-out).
int run_recording_app(AppCore& core, unsigned timeout_ms = 20000);
// Closes the test's window; the application then ends.
void finish(AppCore& core);

}  // namespace appshell
