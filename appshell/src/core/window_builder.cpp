// Builds a window with its webview: resolves the start address and the local pages' allowed
// origin, composes the main-frame scripts, asks the backend for the window, then lets the
// facilities see it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appshell/window.h"
#include "core/backend.h"
#include "core/core.h"

namespace appshell {
namespace {

// The absolute address the webview starts with.
std::string start_address(const WebviewUrl& url) {
  if (const urlkit::Url* remote = url.remote()) return std::string(remote->href());
  std::string_view path = std::get<WebviewUrl::App>(url.value).path;
  if (path.starts_with('/')) path.remove_prefix(1);
  std::string address(kLocalBase);
  address += '/';
  address += path;
  return address;
}

// The origin of the start address. The local scheme is not a special scheme, so its URL
// origin would be opaque; its pages are answered for the local base itself.
std::string allowed_origin(const WebviewUrl& url) {
  if (const urlkit::Url* remote = url.remote()) return remote->origin();
  return std::string(kLocalBase);
}

}  // namespace

const urlkit::Url* WebviewUrl::remote() const {
  const External* external = std::get_if<External>(&value);
  return external ? &external->url : nullptr;
}

WebviewWindowBuilder::WebviewWindowBuilder(AppHandle app, std::string label, WebviewUrl url)
    : app_(std::move(app)) {
  config_.label = std::move(label);
  config_.url = std::move(url);
}

Result<WebviewWindowBuilder> WebviewWindowBuilder::from_config(AppHandle app,
                                                               const WindowConfig& config) {
  WebviewWindowBuilder builder(std::move(app), config.label, config.url);
  builder.config_ = config;
  return builder;
}

WebviewWindowBuilder& WebviewWindowBuilder::title(std::string title) {
  config_.title = std::move(title);
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::inner_size(double width, double height) {
  config_.width = width;
  config_.height = height;
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::min_inner_size(double width, double height) {
  config_.min_width = width;
  config_.min_height = height;
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::initialization_script_for_main_only(
    std::string script) {
  init_scripts_.push_back(std::move(script));
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::on_navigation(NavigationHandler handler) {
  navigation_ = std::move(handler);
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::on_new_window(NewWindowHandler handler) {
  new_window_ = std::move(handler);
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::on_page_load(PageLoadHandler handler) {
  page_load_ = std::move(handler);
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::on_download(DownloadHandler handler) {
  download_ = std::move(handler);
  return *this;
}

Result<WebviewWindow> WebviewWindowBuilder::build() {
  AppCore& core = core_of(app_);
  const std::string& label = config_.label;
  if (core.find_window(label))
    return make_error(ErrorKind::duplicate, "a window with label " + label + " exists already");

  backend::WindowSpec spec;
  spec.config = config_;
  spec.start_url = start_address(config_.url);
  spec.allow_origin = allowed_origin(config_.url);
  spec.developer_extras = core.context().developer_extras;
  spec.icon = core.context().default_window_icon;
  // The command bridge (`window.__APPSHELL__`) is the backend's own, there before any script
  // of the page; it carries this launch's key. Then the main-frame scripts, in this order:
  // each facility's page script in registration order, then the builder's initialization
  // scripts.
  spec.bridge_key = core.bridge_key();
  std::shared_ptr<const std::vector<Facility>> facilities = core.facilities();
  for (const Facility& facility : *facilities) {
    if (!facility.page_script.empty()) spec.main_frame_scripts.push_back(facility.page_script);
  }
  for (const std::string& script : init_scripts_) spec.main_frame_scripts.push_back(script);

  // The entry exists before the backend creates the window, so that events the backend
  // reports while creating it already find their handlers.
  core.add_window(WindowEntry{label, nullptr, spec.start_url, spec.allow_origin, navigation_,
                              new_window_, page_load_, config_, download_});
  Result<backend::NativeWindow*> native = backend::window_create(core, core.native(), spec);
  if (!native) {
    core.remove_window(label);
    return native.error();
  }
  WindowEntry* entry = core.find_window(label);
  if (!entry) return make_error(ErrorKind::platform, "window " + label + " closed while created");
  entry->native = native.value();

  WebviewWindow window(app_, label);
  for (const Facility& facility : *facilities) {
    if (facility.on_window_ready) facility.on_window_ready(app_, window);
  }
  return window;
}

}  // namespace appshell
