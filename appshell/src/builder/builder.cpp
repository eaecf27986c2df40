// The application builder: collects facilities, shared state and handlers in registration
// order, then makes the application from the configuration record. The one place that knows
// every layer: it draws the bridge's key and hooks the bridge onto the core's events, so that
// the core itself knows nothing above it.
#include <memory>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "bridge/bridge_key.h"
#include "bridge/page_events.h"
#include "bridge/page_listeners.h"
#include "core/backend.h"
#include "core/core.h"
#include "facilities/facility_commands.h"

namespace appshell {
namespace {

CoreHooks bridge_hooks() {
  CoreHooks hooks;
  // A page that goes takes its listeners with it: a new document's bridge numbers its
  // callbacks afresh, so old listeners must not reach the new page's functions.
  hooks.page_gone = [](AppCore& core, std::string_view label) {
    page_listeners(core).drop_window(label);
  };
  hooks.emitted = [](AppCore& core, std::string_view event, std::string_view payload) {
    deliver_to_pages(core, event, payload);
  };
  return hooks;
}

}  // namespace

Builder::Builder() = default;

Builder& Builder::facility(Facility added) {
  facilities_.push_back(std::move(added));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  command_handler_ = std::move(handler);
  return *this;
}

Builder& Builder::on_menu_event(MenuEventHandler handler) {
  menu_handlers_.push_back(std::move(handler));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::activate_window(std::string label) {
  activate_label_ = std::move(label);
  return *this;
}

Result<App> Builder::build(Context context) {
  // The shell's own command groups first, then the registered facilities in their order.
  std::vector<Facility> all = builtin_groups();
  for (Facility& registered : facilities_) all.push_back(std::move(registered));
  facilities_.clear();
  auto core = std::make_shared<AppCore>(
      CoreParts{std::move(context), std::move(all), std::move(states_), std::move(command_handler_),
                std::move(menu_handlers_), std::move(setup_), draw_bridge_key(), bridge_hooks(),
                std::move(activate_label_)});

  Result<backend::NativeAppPtr> native = backend::app_create(*core, core->context().identifier);
  if (!native) return native.error();
  core->attach_native(std::move(native).value());

  App app(core);
  AppHandle handle = app.handle();
  std::shared_ptr<const std::vector<Facility>> facilities = core->facilities();
  for (const Facility& facility : *facilities) {
    if (facility.on_setup) facility.on_setup(handle);
  }
  return app;
}

}  // namespace appshell
