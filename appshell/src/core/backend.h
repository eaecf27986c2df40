// The boundary between the shell's platform-independent core and a windowing backend.
// Two backends implement these functions: gtk/ (GTK 3 + WebKitGTK 4.1) and mock/ (in memory,
// for unit tests). One is chosen at link time.
//
// The core calls the backend with the functions below; the backend calls the core back with
// the functions of core_events.h, always on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/config.h"
#include "appshell/menu.h"
#include "appshell/result.h"
#include "appshell/window.h"

namespace appshell {
class AppCore;
}

namespace appshell::backend {

struct NativeApp;     // defined by each backend
struct NativeWindow;  // defined by each backend

// Everything a window needs at creation, resolved by the core.
struct WindowSpec {
  WindowConfig config;       // label, sizes, title, theme, colours, flags...
  std::string start_url;     // absolute address to load first
  std::string allow_origin;  // origin for Access-Control-Allow-Origin of local pages
  std::vector<std::string> main_frame_scripts;  // facility scripts, then init scripts
  // This launch's page-command key: the bridge in the page's process carries it with each call.
  std::string bridge_key;
  bool developer_extras = false;
  Image icon;  // the configuration's default window icon; empty: none
};

// Frees an application object with its windows, telling the core nothing (the application is
// ending). Each backend defines it.
struct NativeAppDeleter {
  void operator()(NativeApp* app) const;
};
using NativeAppPtr = std::unique_ptr<NativeApp, NativeAppDeleter>;

// The application object. `app_id` is the identifier; the backend makes the instance unique
// on the session bus when it can, and forwards a second launch's addresses to the first.
Result<NativeAppPtr> app_create(AppCore& core, std::string_view app_id);
// Runs the main loop. Calls core_ready() once when the loop is ready (first instance only).
// Returns the exit status.
int app_run(NativeApp* app, int argc, char** argv);
void app_quit(NativeApp* app, int code);

Result<NativeWindow*> window_create(AppCore& core, NativeApp* app, const WindowSpec& spec);
Status window_navigate(NativeWindow* window, std::string_view url);
Status window_eval(NativeWindow* window, std::string_view script);
// Hands an event to the page's listener registered under `handler` (the bridge's
// __APPSHELL__.callback id); `event_json` is the event object as JSON text.
Status window_deliver_event(NativeWindow* window, uint64_t handler, std::string_view event_json);
// Tells the page that no listener names the function registered under `handler` any more, so
// its bridge lets the function go.
Status window_release_callback(NativeWindow* window, uint64_t handler);
Status window_show(NativeWindow* window);
Status window_hide(NativeWindow* window);
Status window_focus(NativeWindow* window);
Status window_close(NativeWindow* window);
Result<std::string> window_url(NativeWindow* window);
Result<std::string> window_title(NativeWindow* window);
Result<PhysicalSize> window_inner_size(NativeWindow* window);
Result<PhysicalSize> window_outer_size(NativeWindow* window);
Result<PhysicalPosition> window_outer_position(NativeWindow* window);
Result<double> window_scale_factor(NativeWindow* window);
Result<bool> window_is_maximized(NativeWindow* window);
Result<bool> window_is_minimized(NativeWindow* window);
Result<bool> window_is_visible(NativeWindow* window);
// What the window facility reads of a window beyond its sizes and place.
struct WindowFacts {
  PhysicalPosition inner_position;  // the top left corner of the content, on the screen
  bool fullscreen = false;
  bool focused = false;
  bool enabled = true;  // takes input
};
Result<WindowFacts> window_facts(NativeWindow* window);
Status window_set_maximized(NativeWindow* window, bool maximized);
// Opens the web inspector, or closes it when it is open. Nothing without developer extras.
Status window_toggle_devtools(NativeWindow* window);
Status window_set_outer_position(NativeWindow* window, PhysicalPosition position);
Status window_set_inner_size(NativeWindow* window, PhysicalSize size);
Result<std::vector<Monitor>> available_monitors(NativeApp* app);
// The pointer's place on the screen, in physical pixels.
Result<PhysicalPosition> cursor_position(NativeApp* app);

// What the About item shows.
struct AboutInfo {
  std::string name;
  std::string version;
};
// Shows the menu as the menu bar of every window, those to come included, in place of the
// one before. Choosing a standard item performs its action; choosing another text item
// reports core_menu_event with its id.
Status app_set_menu_bar(NativeApp* app, menu::Menu menu, const AboutInfo& about);

// Opens an address with the user's default handler for it.
Status open_uri(std::string_view uri);

// Process relaunch: starts a new instance of the executable, then ends this process with
// status 0 without exit processing.
[[noreturn]] void relaunch(NativeApp* app);

}  // namespace appshell::backend
