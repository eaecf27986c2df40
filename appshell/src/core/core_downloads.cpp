// Downloads the webviews started: the backend has cancelled them, the window's handler hears
// of them.
#include <optional>
#include <string_view>

#include "core/core.h"
#include "core/core_events.h"

namespace appshell {

void core_download(AppCore& core, std::string_view label, std::string_view url) {
  core.assert_main_thread();
  WindowEntry* entry = core.find_window(label);
  if (!entry || !entry->download) return;
  std::optional<urlkit::Url> parsed = urlkit::Url::parse(url);
  if (!parsed) return;
  DownloadHandler handler = entry->download;
  handler(*parsed);
}

}  // namespace appshell
