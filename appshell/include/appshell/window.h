// Windows and their webviews. Every window holds one webview that bears the window's label.
// A WebviewWindow is a light handle (application + label); each operation looks the window up
// again and answers not_found once it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appshell/app.h"
#include "appshell/config.h"
#include "appshell/result.h"
#include "urlkit/url.h"

namespace appshell {

enum class PageLoadEvent { started, finished };
struct PageLoadPayload {
  urlkit::Url url;
  PageLoadEvent event;
};

struct NewWindowFeatures {
  std::optional<int> width, height;
};
enum class NewWindowResponse { allow, deny };

struct PhysicalSize {
  uint32_t width = 0, height = 0;
};
struct PhysicalPosition {
  int32_t x = 0, y = 0;
};
struct Monitor {
  PhysicalPosition position;
  PhysicalSize size;
  double scale_factor = 1;
};

class WebviewWindow {
 public:
  WebviewWindow(AppHandle app, std::string label) : app_(std::move(app)), label_(std::move(label)) {}
  const std::string& label() const { return label_; }
  const AppHandle& app_handle() const { return app_; }

  Status navigate(const urlkit::Url& url) const;
  // Runs a script in the main frame without waiting for its result.
  Status eval(std::string_view script) const;
  Status show() const;
  Status hide() const;
  Status set_focus() const;  // brings the window to the front
  Status close() const;
  Result<urlkit::Url> url() const;
  Result<std::string> title() const;
  Result<PhysicalSize> inner_size() const;
  Result<PhysicalSize> outer_size() const;
  Result<PhysicalPosition> outer_position() const;
  Result<double> scale_factor() const;
  Result<bool> is_maximized() const;
  Result<bool> is_minimized() const;
  Result<bool> is_visible() const;
  Status set_outer_position(PhysicalPosition position) const;
  Status set_inner_size(PhysicalSize size) const;
  Result<std::vector<Monitor>> available_monitors() const;

 private:
  AppHandle app_;
  std::string label_;
};

using NavigationHandler = std::function<bool(const urlkit::Url&)>;
using NewWindowHandler =
    std::function<NewWindowResponse(const urlkit::Url&, const NewWindowFeatures&)>;
using PageLoadHandler = std::function<void(WebviewWindow&, const PageLoadPayload&)>;
// A download the page started (a link with `download`, an attachment response...). The
// webview never writes a file: the shell has cancelled the download before the handler runs.
using DownloadHandler = std::function<void(const urlkit::Url&)>;

// Builds a window with its webview. Sizes are logical points.
class WebviewWindowBuilder {
 public:
  WebviewWindowBuilder(AppHandle app, std::string label, WebviewUrl url);
  // A builder holding every option of a configuration entry.
  static Result<WebviewWindowBuilder> from_config(AppHandle app, const WindowConfig& config);

  WebviewWindowBuilder& title(std::string title);
  WebviewWindowBuilder& inner_size(double width, double height);
  WebviewWindowBuilder& min_inner_size(double width, double height);
  // Runs at the start of every document loaded into the main frame; frames do not get it.
  WebviewWindowBuilder& initialization_script_for_main_only(std::string script);
  WebviewWindowBuilder& on_navigation(NavigationHandler handler);
  WebviewWindowBuilder& on_new_window(NewWindowHandler handler);
  WebviewWindowBuilder& on_page_load(PageLoadHandler handler);
  WebviewWindowBuilder& on_download(DownloadHandler handler);

  // Creates the window and its webview, lets the facilities restore it, and starts loading.
  Result<WebviewWindow> build();

  const WindowConfig& config() const { return config_; }

 private:
  AppHandle app_;
  WindowConfig config_;
  std::vector<std::string> init_scripts_;
  NavigationHandler navigation_;
  NewWindowHandler new_window_;
  PageLoadHandler page_load_;
  DownloadHandler download_;
};

}  // namespace appshell
