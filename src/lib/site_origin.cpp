/*
 * Finds the main window's configuration, derives the site origin from its remote address, and
 * writes journal entries only when a journal is registered.
 */
#include "journal/journal.h"
#include "lib/lib.h"

namespace kirva_desktop_lib {

const appshell::WindowConfig* find_main_entry(const appshell::Context& config) {
  for (const appshell::WindowConfig& window : config.windows)
    if (window.label == kMainLabel) return &window;
  return nullptr;
}

urlkit::Url site_origin(const appshell::AppHandle& app) {
  const appshell::WindowConfig* entry = find_main_entry(app.config());
  if (!entry) appshell::fatal("fenêtre main");
  // A window that loads a local page has no remote address, which stops the process here.
  const urlkit::Url* remote = entry->url.remote();
  if (!remote) appshell::fatal("la fenêtre main charge une URL distante");
  urlkit::Url origin = *remote;
  origin.set_pathname("");
  origin.set_search("");
  origin.set_hash("");
  return origin;
}

void record(const appshell::AppHandle& app, std::string_view kind, std::string_view detail) {
  if (auto* journal = app.try_state<journal::Journal>()) journal->append(kind, detail);
}

}  // namespace kirva_desktop_lib
