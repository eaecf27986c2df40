// The window size and position store: registered with its options. Reading, restoring and
// saving the file come with the store's own piece of work.
#include <memory>
#include <utility>

#include "appshell/facilities.h"
#include "facility_commands.h"

namespace appshell::window_state {

class WindowStateStore {
 public:
  explicit WindowStateStore(Options options) : options_(std::move(options)) {}
  const Options& options() const { return options_; }

 private:
  Options options_;
};

namespace {

// The name of the store's file. Restoring and saving from a page come with the store's file.
void filename_command(CommandCall& call) {
  WindowStateStore* store = call.app->try_state<WindowStateStore>();
  reply(call, store ? store->options().filename : std::string(kDefaultFilename));
}

constexpr CommandEntry kCommands[] = {
    {"filename", filename_command},
};

}  // namespace

Status save_window_state(const AppHandle&, uint32_t) {
  return make_error(ErrorKind::invalid_state, "the window state store keeps no file yet");
}

Facility init(Options options) {
  Facility facility;
  facility.name = "window-state";
  facility.on_command = [](CommandCall& call) { return serve_from_table(kCommands, call); };
  facility.on_setup = [options = std::move(options)](AppHandle& app) {
    app.manage(std::make_shared<WindowStateStore>(options));
  };
  return facility;
}

}  // namespace appshell::window_state
