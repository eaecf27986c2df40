// Page commands: what a handler receives for one admitted call, and how it answers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "appshell/access_rules.h"

namespace appshell {

class AppHandle;

// The arguments of a call: a JSON value, or raw bytes when the page sent a binary body.
// clang-tidy follows nlohmann::json's noexcept move into code it cannot rule out and reports
// every struct that holds a json: a false finding.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct InvokeBody {
  bool raw = false;
  nlohmann::json json;    // when !raw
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

struct CommandCall {
  AppHandle* app = nullptr;
  std::string command;  // as the page sent it
  std::string window_label;
  std::string webview_label;
  Caller caller;
  InvokeBody body;
  std::vector<CommandGrant> grants;  // the grants that admitted the call
  Responder responder;
};

// A command text split as the bridge routes it: "plugin:" + facility + "|" + name for a
// facility's command (the name ends at the next "|", and is empty without a "|"); any other
// text is one of the application's own commands, its name being the whole text.
struct CommandText {
  bool facility_command = false;
  std::string_view facility;
  std::string_view name;
};
CommandText split_command(std::string_view command);

// The application's command handler: returns false when it does not serve the command.
using CommandHandler = std::function<bool(CommandCall&)>;

}  // namespace appshell
