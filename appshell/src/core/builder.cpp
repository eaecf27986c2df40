// The application builder: collects facilities, shared state and handlers in registration
// order, then makes the application from the configuration record.
#include <memory>
#include <utility>

#include "appshell/app.h"
#include "bridge/bridge_key.h"
#include "core/backend.h"
#include "core/core.h"

namespace appshell {

Builder::Builder() = default;

Builder& Builder::plugin(Facility facility) {
  facilities_.push_back(std::move(facility));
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

Result<App> Builder::build(Context context) {
  auto core = std::make_shared<AppCore>();
  core->context = std::move(context);
  core->facilities = std::move(facilities_);
  core->states = std::move(states_);
  core->command_handler = std::move(command_handler_);
  core->menu_handlers = std::move(menu_handlers_);
  core->setup = std::move(setup_);
  core->bridge_key = draw_bridge_key();

  Result<backend::NativeApp*> native = backend::app_create(*core, core->context.identifier);
  if (!native) return native.error();
  core->native = native.value();

  App app(core);
  AppHandle handle = app.handle();
  for (const Facility& facility : core->facilities) {
    if (facility.on_setup) facility.on_setup(handle);
  }
  return app;
}

}  // namespace appshell
