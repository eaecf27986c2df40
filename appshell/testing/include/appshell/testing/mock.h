// The test API of the mock backend: in-memory windows that record what was asked of them, a
// recorded "default browser", and functions that fire the events a real webview would report.
//
// Running: App::run() with the mock runs the ready step (windows the configuration creates,
// the setup hook, the ready run event) and returns at once, with the status given to
// AppHandle::exit() during that step, else 0. The application stays usable afterwards: tests
// fire events on it until the App goes.
//
// Relaunch: AppHandle::restart() throws mock::Relaunch instead of replacing the process, so a
// test can catch it and look at what happened before.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/app.h"
#include "appshell/assets.h"
#include "appshell/command.h"
#include "appshell/config.h"
#include "appshell/menu.h"
#include "appshell/result.h"
#include "appshell/window.h"

namespace appshell::mock {

// One operation asked of a window, in the order asked: "navigate" (arg: the address), "eval"
// (arg: the script), "event" (arg: the listener's handler id, a space, the event object's
// JSON text), "show", "hide", "focus", "close", "maximize", "unmaximize",
// "open_devtools", "close_devtools", "set_outer_position" (arg: "x,y"),
// "set_inner_size" (arg: "width,height").
struct Call {
  std::string op;
  std::string arg;
  friend bool operator==(const Call&, const Call&) = default;
};

// A window as the mock backend holds it: what it was created with, then what was asked.
struct WindowInfo {
  WindowConfig config;
  std::string start_url;
  std::string allow_origin;
  std::vector<std::string> main_frame_scripts;
  std::string bridge_key;  // the key handed to the bridge of the window's pages
  bool developer_extras = false;
  std::vector<Call> calls;
  std::string current_url;  // the start address, then each navigation's
  bool visible = false;
  bool open = true;  // false once closed
};

// The window last created with this label, open or closed; nullptr when there was none.
const WindowInfo* window(const AppHandle& app, std::string_view label);

// The next window creation fails with `error` (once).
void fail_next_window_create(const AppHandle& app, Error error);

// What the webviews report. Each returns or does what the shell answered.
bool fire_navigation(const AppHandle& app, std::string_view label, std::string_view url);
bool fire_new_window(const AppHandle& app, std::string_view label, std::string_view url,
                     const NewWindowFeatures& features = {});
void fire_page_load(const AppHandle& app, std::string_view label, std::string_view url,
                    PageLoadEvent event);
// The webview started a download (which the shell cancels).
void fire_download(const AppHandle& app, std::string_view label, std::string_view url);
void fire_menu_event(const AppHandle& app, std::string_view id);
// The menu bar last set; nullptr before the first.
const menu::Menu* menu_bar(const AppHandle& app);
void fire_open_urls(const AppHandle& app, const std::vector<std::string>& urls);
void fire_activate(const AppHandle& app);
LocalResponse fire_local_request(const AppHandle& app, std::string_view label,
                                 std::string_view request_url);
// The user closes the window (as with its close button).
void fire_window_closed(const AppHandle& app, std::string_view label);

// The monitors the backend reports (one of 1920 by 1080 at the origin, scale factor 1, until
// set).
void set_monitors(const AppHandle& app, std::vector<Monitor> monitors);
// The user or the window manager moves or resizes the window; the window reports it as a real
// one does. Moving and resizing through the shell is reported the same way.
void fire_window_moved(const AppHandle& app, std::string_view label, PhysicalPosition position);
void fire_window_resized(const AppHandle& app, std::string_view label, PhysicalSize size);
// From now on, moving and resizing a window through the shell changes nothing at once, as with
// a real window system that answers later: the test then reports what the window manager did
// with fire_window_moved and fire_window_resized.
void answer_moves_later(const AppHandle& app);
// The window manager minimizes or maximizes the window; nothing is reported.
void set_window_minimized(const AppHandle& app, std::string_view label, bool minimized);
void set_window_maximized(const AppHandle& app, std::string_view label, bool maximized);
// From now on, reading the window's size or place fails with `error`.
void fail_window_reads(const AppHandle& app, std::string_view label, Error error);

// A page command through the bridge, as the webview of window `label` sends it: the caller's
// origin (the calling main frame's security origin), the command text, the key it carries and its
// arguments. `answered` is false when the shell dropped the call without an answer.
struct IpcAnswer {
  bool answered = false;
  bool ok = false;
  std::string text;  // the JSON reply, or the rejection text
};
IpcAnswer fire_ipc(const AppHandle& app, std::string_view label, std::string_view origin,
                   std::string_view command, std::string_view key, InvokeBody body);
// Arguments as JSON text (which must parse), or as raw bytes.
InvokeBody json_args(std::string_view json_text);
InvokeBody raw_args(std::string bytes);
// The page-command key of this launch, as the bridge carries it with every call.
const std::string& bridge_key(const AppHandle& app);

// The exit status asked of the loop (AppHandle::exit, or 0 when the last window closed);
// nothing while the loop has not been asked to end.
std::optional<int> quit_status(const AppHandle& app);

// The "default browser": every address it was asked to open, process-wide, in order.
const std::vector<std::string>& opened_uris();
void clear_opened_uris();
// The next opening fails with `error` (once).
void fail_next_open_uri(Error error);

struct Relaunch {};

}  // namespace appshell::mock
