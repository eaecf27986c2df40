// The window size and position store: registered with its options. Reading, restoring and
// saving the file come with the store's own piece of work.
#include <memory>
#include <utility>

#include "appshell/facilities.h"

namespace appshell::window_state {

class WindowStateStore {
 public:
  explicit WindowStateStore(Options options) : options_(std::move(options)) {}
  const Options& options() const { return options_; }

 private:
  Options options_;
};

Facility init(Options options) {
  Facility facility;
  facility.name = "window-state";
  facility.on_setup = [options = std::move(options)](AppHandle& app) {
    app.manage(std::make_shared<WindowStateStore>(options));
  };
  return facility;
}

}  // namespace appshell::window_state
