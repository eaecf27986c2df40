// The mock backend's menu bar: kept as it was set, for tests to read.
#include <utility>

#include "appshell/testing/mock.h"
#include "core/backend.h"
#include "core/core.h"
#include "native.h"

namespace appshell {

namespace backend {

Status app_set_menu_bar(NativeApp* app, menu::Menu menu, const AboutInfo&) {
  app->menu_bar = std::move(menu);
  return {};
}

}  // namespace backend

namespace mock {

const menu::Menu* menu_bar(const AppHandle& app) {
  backend::NativeApp* native = core_of(app).native();
  if (!native) fatal("mock: the application has been released");
  return native->menu_bar ? &*native->menu_bar : nullptr;
}

}  // namespace mock

}  // namespace appshell
