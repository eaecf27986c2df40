// The browser opener facility: opens addresses with the user's default handler, and adds the
// link-click script to every page.
#include <memory>
#include <optional>
#include <string_view>

#include "appshell/facilities.h"
#include "backend.h"
#include "scripts/opener_link_click_js.h"

namespace appshell::opener {

Status Opener::open_url(std::string_view url, std::optional<std::string_view> with) const {
  // Only the default handler is reachable through the backend.
  if (with) return make_error(ErrorKind::invalid_argument, "opening with a named application");
  return backend::open_uri(url);
}

Facility init() {
  Facility facility;
  facility.name = "opener";
  facility.page_script = std::string(kOpenerLinkClickScript);
  facility.on_setup = [](AppHandle& app) { app.manage(std::make_shared<Opener>()); };
  return facility;
}

}  // namespace appshell::opener
