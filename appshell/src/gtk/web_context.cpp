// Where the web engine keeps what sites store (cookies while the application runs, local
// storage, IndexedDB, known HSTS hosts) and its cache: in folders named after the application's
// identifier, beside its configuration. The engine's own default names them after the program,
// which every build of the executable shares; a build with an identifier of its own (one made
// for another origin) would then share the service's storage with the installed application.
#include <optional>
#include <string>

#include "facilities/base_directories.h"
#include "native.h"

namespace appshell::backend {
namespace {

constexpr int kAppDataDirectory = 14;   // $XDG_DATA_HOME/<identifier>
constexpr int kAppCacheDirectory = 16;  // $XDG_CACHE_HOME/<identifier>

}  // namespace

GObjectPtr<WebKitWebContext> new_web_context(const NativeApp& app) {
  const gchar* id = g_application_get_application_id(G_APPLICATION(app.application.get()));
  const std::string identifier = id ? id : "";
  std::optional<std::string> data = base_directory(kAppDataDirectory, identifier);
  std::optional<std::string> cache = base_directory(kAppCacheDirectory, identifier);
  // Without an identifier or a home folder there is no such place: the engine's defaults apply.
  if (identifier.empty() || !data || !cache)
    return GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data->c_str(), "base-cache-directory", cache->c_str(), nullptr));
  return GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
}

}  // namespace appshell::backend
