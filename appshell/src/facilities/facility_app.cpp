// The built-in application group: names, versions and identifier of the application and of
// the shell, and the pages' listeners of application events.
#include <string>

#include "bridge/page_events.h"
#include "core/core.h"
#include "facilities/facility_commands.h"

namespace appshell {
namespace {

constexpr std::string_view kAppshellVersion = "0.1.0";
// Application events reach the pages under a name of their own, apart from emitted events.
constexpr std::string_view kAppEventPrefix = "app://";

std::string version_text(const SemVer& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.pre.empty()) text += "-" + version.pre;
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

void version(CommandCall& call) {
  reply(call, version_text(call.app.package_info().version));
}

void name(CommandCall& call) {
  reply(call, call.app.package_info().name);
}

void appshell_version(CommandCall& call) {
  reply(call, kAppshellVersion);
}

void identifier(CommandCall& call) {
  reply(call, call.app.config().identifier);
}

// The package format the executable was installed from; an executable run from its build
// folder (the only way this application is installed so far) has none.
void bundle_type(CommandCall& call) {
  reply(call, nullptr);
}

void supports_multiple_windows(CommandCall& call) {
  reply(call, true);
}

void register_listener(CommandCall& call) {
  std::optional<std::string> event = arg_string(call, "event");
  if (!event) return;
  if (add_page_listener(call, std::string(kAppEventPrefix) + *event)) reply(call, nullptr);
}

void remove_listener(CommandCall& call) {
  std::optional<std::string> event = arg_string(call, "event");
  if (!event) return;
  std::optional<double> handler = arg_number(call, "handler");
  if (!handler) return;
  AppCore& core = core_of(call.app);
  release_page_callbacks(core, call.window_label,
                         core.page_listeners().remove_by_handler(
                             std::string(kAppEventPrefix) + *event, *handler, call.window_label));
  reply(call, nullptr);
}

constexpr CommandEntry kCommands[] = {
    {"appshell_version", appshell_version},
    {"bundle_type", bundle_type},
    {"identifier", identifier},
    {"name", name},
    {"register_listener", register_listener},
    {"remove_listener", remove_listener},
    {"supports_multiple_windows", supports_multiple_windows},
    {"version", version},
};

}  // namespace

std::span<const CommandEntry> app_commands() {
  return kCommands;
}

}  // namespace appshell
