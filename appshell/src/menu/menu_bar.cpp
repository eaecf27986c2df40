// Setting the application's menu bar, and what the backend reports of the standard items that
// need the shell's core.
#include <utility>

#include "appshell/menu.h"
#include "core/backend.h"
#include "core/core.h"
#include "core/core_events.h"

namespace appshell {

namespace menu {

Status set_menu_bar(const AppHandle& app, Menu menu) {
  AppCore& core = core_of(app);
  if (!core.native())
    return make_error(ErrorKind::invalid_state, "the application has been released");
  backend::AboutInfo about{core.context().package_info.name, core.context().version};
  return backend::app_set_menu_bar(core.native(), std::move(menu), about);
}

}  // namespace menu

// Quit ends the loop as the shell's exit does, so the facilities see the exit and save.
void core_quit_requested(AppCore& core) {
  core.assert_main_thread();
  core.request_exit(0);
}

}  // namespace appshell
