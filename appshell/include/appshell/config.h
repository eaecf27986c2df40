// The application's configuration record, as the shell receives it when the application is
// built. The system generates it at build time; the shell keeps it unchanged until exit.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "appshell/access_rules.h"
#include "appshell/assets.h"
#include "appshell/json_value.h"
#include "appshell/manifest.h"
#include "urlkit/url.h"

namespace appshell {

// Where a webview starts: a remote address, or a page of the embedded pages served under
// the local page scheme ("journal.html" becomes appshell://localhost/journal.html).
struct WebviewUrl {
  struct External {
    urlkit::Url url;
  };
  struct App {
    std::string path;
  };
  std::variant<External, App> value = App{"index.html"};

  static WebviewUrl external(urlkit::Url url) { return {External{std::move(url)}}; }
  static WebviewUrl app(std::string path) { return {App{std::move(path)}}; }
  const urlkit::Url* remote() const;  // nullptr for a local page
};

inline constexpr std::string_view kLocalScheme = "appshell";
inline constexpr std::string_view kLocalBase = "appshell://localhost";

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class ScrollBarStyle { default_style, fluent_overlay };

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// One window entry. Every option carries the value an entry receives when it leaves the
// option out, except where the system sets it.
struct WindowConfig {
  std::string label = "main";
  bool create = true;
  WebviewUrl url;
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x, y;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool prevent_overflow = false;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  std::string title = "appshell";
  bool fullscreen = false, focus = true, focusable = true, transparent = false, maximized = false,
       visible = true, decorations = true;
  bool always_on_bottom = false, always_on_top = false, visible_on_all_workspaces = false,
       content_protected = false, skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  bool hidden_title = false, accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier, additional_browser_args;
  bool shadow = true;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false, browser_extensions_enabled = false, use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Color> background_color;
  std::optional<bool> background_throttling;
  bool javascript_disabled = false, allow_link_preview = true, disable_input_accessory_view = false;
  bool incognito = false;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::default_style;
  std::optional<std::string> data_directory, data_store_identifier;
  bool general_autofill_enabled = true, limit_navigations_to_app_bound_domains = false,
       no_redirection_bitmap = false;
};

struct SemVer {
  uint64_t major = 0, minor = 0, patch = 0;
  std::string pre, build;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string crate_name;  // the package name
};

struct DmgLayout {
  uint32_t window_width = 660, window_height = 400;
  int32_t app_x = 180, app_y = 170, applications_x = 480, applications_y = 170;
  std::optional<std::string> background;
};

// Packaging settings: used when the application bundle is made, never read at run time.
struct BundleConfig {
  std::string frontend_dist;
  std::vector<std::string> icons;
  std::string macos_minimum_system_version;
  DmgLayout dmg;
  std::string rpm_release;
  std::string ios_minimum_system_version;
};

struct Image {
  uint32_t width = 0, height = 0;
  std::span<const uint8_t> rgba;  // width * height * 4 bytes, row by row from the top
};

struct SecurityConfig {
  std::optional<std::string> csp, dev_csp;  // none: local pages carry no CSP header
  std::map<std::string, std::string> headers;
};

struct Context {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  BundleConfig bundle;
  std::map<std::string, JsonValue> facility_settings;  // by facility name ("plugins" in the file)
  PackageInfo package_info;
  Image default_window_icon;
  EmbeddedAssets assets;
  SecurityConfig security;
  PermissionManifests permission_manifests;
  AccessRules access_rules;
  // Test builds turn on the webviews' developer extras (web inspector).
  bool developer_extras = false;
};

}  // namespace appshell
