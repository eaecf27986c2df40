// What a backend reports to the core. All of these run on the main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "appshell/assets.h"
#include "appshell/command.h"
#include "appshell/window.h"

namespace appshell {

class AppCore;

// The loop is ready: run the facilities' setup and the setup hook.
void core_ready(AppCore& core);
// A navigation of the window's webview is about to happen (main frame or sub-frame). The text
// is parsed first; an address that does not parse is refused. True lets it go on.
bool core_navigation(AppCore& core, std::string_view label, std::string_view url);
// The page asked for a new window; "" arrives as "about:blank". Always answered deny by the
// application's handler; true would mean "create it".
bool core_new_window(AppCore& core, std::string_view label, std::string_view url,
                     const NewWindowFeatures& features);
void core_page_load(AppCore& core, std::string_view label, std::string_view url,
                    PageLoadEvent event);
// The window's webview started a download, which the backend has already cancelled. An
// address that does not parse is not reported.
void core_download(AppCore& core, std::string_view label, std::string_view url);
void core_menu_event(AppCore& core, std::string_view id);
// The standard Quit item was chosen: the application exits as it does on the shell's exit.
void core_quit_requested(AppCore& core);
// Addresses opened with the application (launch arguments or a second launch).
void core_open_urls(AppCore& core, const std::vector<std::string>& urls);
// A second launch without addresses: bring the application's chosen window to the front.
void core_activate(AppCore& core);
// A request of the local page scheme from the window's webview.
LocalResponse core_local_request(AppCore& core, std::string_view label,
                                 std::string_view request_url);
// Window lifecycle.
void core_window_moved(AppCore& core, std::string_view label);
void core_window_resized(AppCore& core, std::string_view label);
void core_window_close_requested(AppCore& core, std::string_view label);
void core_window_destroyed(AppCore& core, std::string_view label);

}  // namespace appshell
