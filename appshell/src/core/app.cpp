// The running application and the handle that every handler of the system receives.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "appshell/window.h"
#include "core/backend.h"
#include "core/core.h"

namespace appshell {

const Context& AppHandle::config() const {
  return core_->context();
}

const PackageInfo& AppHandle::package_info() const {
  return core_->context().package_info;
}

StateMap& AppHandle::states() const {
  return core_->states();
}

std::optional<WebviewWindow> AppHandle::get_webview_window(std::string_view label) const {
  const WindowEntry* entry = core_->find_window(label);
  if (!entry) return std::nullopt;
  return WebviewWindow(*this, entry->label);
}

std::vector<std::string> AppHandle::window_labels() const {
  return core_->window_labels();
}

void AppHandle::exit(int code) const {
  core_->request_exit(code);
}

[[noreturn]] void AppHandle::restart() const {
  backend::relaunch(core_->native());
}

std::optional<AppHandle> WeakAppHandle::lock() const {
  std::shared_ptr<AppCore> core = core_.lock();
  if (!core) return std::nullopt;
  return AppHandle(std::move(core));
}

App::~App() {
  if (core_) core_->release();
}

int App::run(RunEventCallback callback) {
  core_->set_run_callback(std::move(callback));
  // The backend takes the launch arguments from the process itself: the application reads no
  // command line of its own, and the shell passes none.
  int status = backend::app_run(core_->native(), 0, nullptr);
  core_->dispatch_run_event(RunEvent{RunEventKind::exit, status});
  return status;
}

}  // namespace appshell
