// The application builder: collects facilities, shared state and handlers in registration
// order, then makes the application from the configuration record.
#include <memory>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "core/backend.h"
#include "core/core.h"

namespace appshell {

Builder::Builder() = default;

// Facilities are kept in the order they are registered, which is the order their setup hooks run
// in.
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
  // The core takes the collected parts by move, so build consumes what the builder gathered.
  auto core = std::make_shared<AppCore>(CoreParts{std::move(context), std::move(facilities_),
                                                  std::move(states_), std::move(command_handler_),
                                                  std::move(menu_handlers_), std::move(setup_)});

  // The native application is made after the core, since the backend receives the core to call
  // back into.
  Result<backend::NativeAppPtr> native = backend::app_create(*core, core->context().identifier);
  // On failure the error is returned and the core, held only by the local pointer, goes with it.
  if (!native) return native.error();
  core->attach_native(std::move(native).value());

  App app(core);
  AppHandle handle = app.handle();
  // The list is held by shared pointer, so it stays valid even if a setup hook releases the
  // application.
  std::shared_ptr<const std::vector<Facility>> facilities = core->facilities();
  for (const Facility& facility : *facilities) {
    if (facility.on_setup) facility.on_setup(handle);
  }
  return app;
}

}  // namespace appshell
