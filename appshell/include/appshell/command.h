// Page commands: what a handler receives for one admitted call, and how it answers.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/access_rules.h"
#include "appshell/app.h"
#include "appshell/json_value.h"

namespace appshell {

// The arguments of a call: a JSON value, or raw bytes when the page sent a binary body.
// Handlers read them with the readers of appshell/arguments.h.
struct InvokeBody {
  bool raw = false;
  JsonValue json;         // when !raw
  std::string raw_bytes;  // when raw
};

// Answers one call exactly once: a compact JSON reply, or a rejection carrying one text.
class Responder {
 public:
  using Sink = std::function<void(bool ok, std::string text)>;
  explicit Responder(Sink sink) : sink_(std::make_shared<Sink>(std::move(sink))) {}
  void resolve(std::string json_text) const { send(true, std::move(json_text)); }
  void reject(std::string text) const { send(false, std::move(text)); }

 private:
  void send(bool ok, std::string text) const {
    if (*sink_) (*sink_)(ok, std::move(text));
    *sink_ = nullptr;
  }
  std::shared_ptr<Sink> sink_;
};

// One admitted call, as its handler receives it. Self-contained: a handler may keep it and
// answer after the dispatch has returned.
struct CommandCall {
  AppHandle app;
  std::string command;  // as the page sent it
  std::string window_label;
  std::string webview_label;
  Caller caller;
  InvokeBody body;
  std::vector<CommandGrant> grants;  // the grants that admitted the call
  Responder responder;
};

// A table of page commands: each name with the function that serves it. The shell's own command
// groups and the application's commands are written the same way.
using CommandFn = void (*)(CommandCall&);
struct CommandEntry {
  std::string_view name;
  CommandFn run;
};

// Runs the entry named like the call's command (for a facility's command, the name after the
// "|"); false when the table has none, so the caller can pass the call on.
bool serve_from_table(std::span<const CommandEntry> table, CommandCall& call);

}  // namespace appshell
