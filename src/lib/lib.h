// The desktop shell of the system: start-up, the setup hook and the main window's handlers.
#pragma once

#include <string>
#include <string_view>

#include "appshell/app.h"
#include "appshell/window.h"
#include "urlkit/url.h"

namespace kirva_desktop_lib {

inline constexpr std::string_view kMainLabel = "main";

// The application on the shell, in registration order: the browser opener, the deep link
// facility, the window size and position store, the journal, the handlers and the setup hook.
appshell::Builder assemble_app();

// Assembles the application, runs it, and ends the process with the loop's exit status.
[[noreturn]] void run_app();

// The setup hook: builds the main window with its script and handlers, then handles the deep
// links that arrive later and those that launched the application.
appshell::Status setup_app(appshell::AppHandle& app);

// The script every page of the main window receives: the desktop marker, then the reporting
// script.
std::string compose_initialization_script(std::string_view version);

// The first window entry labelled exactly "main"; nullptr when there is none.
const appshell::WindowConfig* find_main_entry(const appshell::Context& config);

// The main window's configured remote address with path "/" and without query or fragment.
// Stops the process when there is no window "main" or when it loads a local page.
urlkit::Url site_origin(const appshell::AppHandle& app);

// True: the main window loads the address. False: it is handed to the default browser.
bool navigation_policy(const appshell::AppHandle& app, const urlkit::Url& url);
appshell::NewWindowResponse on_new_window_request(const appshell::AppHandle& app,
                                                  const urlkit::Url& url,
                                                  const appshell::NewWindowFeatures& features);
void log_page_load(appshell::WebviewWindow& webview, const appshell::PageLoadPayload& payload);
// A download the shell cancelled: a web address goes to the default browser, anything else
// is dropped; the journal gets a "téléchargement" entry either way.
void on_download_request(const appshell::AppHandle& app, const urlkit::Url& url);

// Deep links.
void on_deep_link_event(const appshell::AppHandle& app, std::string_view payload);
void handle_deep_link(const appshell::AppHandle& app, const urlkit::Url& url);
bool has_code_param(std::string_view query);

// Appends to the journal when one is registered.
void record(const appshell::AppHandle& app, std::string_view kind, std::string_view detail);

}  // namespace kirva_desktop_lib
