#include "context/context.h"

#include "appshell/app.h"
#include "context/access.h"
#include "context/default_icon.h"
#include "context/generated.h"

namespace kirva_desktop_lib::context {

urlkit::Url parse_built_in_url(std::string_view text) {
  std::optional<urlkit::Url> url = urlkit::Url::parse(text);
  if (!url) appshell::fatal("adresse intégrée invalide: " + std::string(text));
  return *std::move(url);
}

appshell::Context build_embedded_context(const appshell::EmbeddedAssets& pages) {
  appshell::Context context;
  fill_generated(context);
  context.default_window_icon = appshell::Image{kDefaultWindowIconSide,
                                                kDefaultWindowIconSide,
                                                {kDefaultWindowIcon, kDefaultWindowIconBytes}};
  context.assets = pages;
  context.permission_manifests = build_permission_manifests(kAccessTables);
  context.access_rules = build_access_rules(kAccessTables);
#ifdef KIRVA_DEVELOPER_EXTRAS
  context.developer_extras = true;
#endif
  return context;
}

}  // namespace kirva_desktop_lib::context
