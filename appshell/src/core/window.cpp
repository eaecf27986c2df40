// Operations on a window by label: each one looks the window up again, so a handle that
// outlives its window answers not_found instead of reaching a destroyed native object.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appshell/window.h"
#include "core/backend.h"
#include "core/core.h"

namespace appshell {
namespace {

// Runs `op` on the native window of `label`; not_found when the window is gone (or is still
// being created).
template <class Op>
auto on_native(const AppHandle& app, const std::string& label, Op op)
    -> decltype(op(static_cast<backend::NativeWindow*>(nullptr))) {
  // The window is looked up again on every call. An entry without a native pointer exists between
  // add_window and the backend's return in build(), so calls made then also get not_found.
  WindowEntry* entry = core_of(app).find_window(label);
  if (!entry || !entry->native)
    return make_error(ErrorKind::not_found, "no window with label " + label);
  // The return type is whatever op returns, so both Status and Result<T> operations pass through
  // here; the not_found error must convert to that type.
  return op(entry->native);
}

}  // namespace

Status WebviewWindow::navigate(const urlkit::Url& url) const {
  return on_native(app_, label_, [&](backend::NativeWindow* window) {
    // The backend receives the URL as its serialised href text.
    return backend::window_navigate(window, url.href());
  });
}

Status WebviewWindow::eval(std::string_view script) const {
  return on_native(app_, label_, [&](backend::NativeWindow* window) {
    return backend::window_eval(window, script);
  });
}

Status WebviewWindow::show() const {
  // Backend functions that take only the native window are passed directly as op.
  return on_native(app_, label_, backend::window_show);
}
Status WebviewWindow::hide() const {
  return on_native(app_, label_, backend::window_hide);
}
Status WebviewWindow::set_focus() const {
  return on_native(app_, label_, backend::window_focus);
}
Status WebviewWindow::close() const {
  return on_native(app_, label_, backend::window_close);
}

Result<urlkit::Url> WebviewWindow::url() const {
  // There are two failures: the backend's own error passes through unchanged, and an address from
  // the backend that does not parse becomes a platform error.
  return on_native(app_, label_, [](backend::NativeWindow* window) -> Result<urlkit::Url> {
    Result<std::string> text = backend::window_url(window);
    if (!text) return text.error();
    std::optional<urlkit::Url> parsed = urlkit::Url::parse(text.value());
    if (!parsed) return make_error(ErrorKind::platform, "the webview's address does not parse");
    return std::move(*parsed);
  });
}

Result<std::string> WebviewWindow::title() const {
  return on_native(app_, label_, backend::window_title);
}
Result<PhysicalSize> WebviewWindow::inner_size() const {
  return on_native(app_, label_, backend::window_inner_size);
}
Result<PhysicalSize> WebviewWindow::outer_size() const {
  return on_native(app_, label_, backend::window_outer_size);
}
Result<PhysicalPosition> WebviewWindow::outer_position() const {
  return on_native(app_, label_, backend::window_outer_position);
}
Result<double> WebviewWindow::scale_factor() const {
  return on_native(app_, label_, backend::window_scale_factor);
}
Result<bool> WebviewWindow::is_maximized() const {
  return on_native(app_, label_, backend::window_is_maximized);
}
Result<bool> WebviewWindow::is_minimized() const {
  return on_native(app_, label_, backend::window_is_minimized);
}
Result<bool> WebviewWindow::is_visible() const {
  return on_native(app_, label_, backend::window_is_visible);
}

Status WebviewWindow::set_outer_position(PhysicalPosition position) const {
  // The position is captured by reference; this is sound because op runs before on_native returns.
  return on_native(app_, label_, [&](backend::NativeWindow* window) {
    return backend::window_set_outer_position(window, position);
  });
}

Status WebviewWindow::set_inner_size(PhysicalSize size) const {
  return on_native(app_, label_, [&](backend::NativeWindow* window) {
    return backend::window_set_inner_size(window, size);
  });
}

Result<std::vector<Monitor>> WebviewWindow::available_monitors() const {
  AppCore& core = core_of(app_);
  // Monitors come from the application's native object, not from the window's. The window lookup
  // only makes a closed window answer not_found.
  return on_native(app_, label_, [&](backend::NativeWindow*) {
    return backend::available_monitors(core.native());
  });
}

}  // namespace appshell
