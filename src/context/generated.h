// Values generated at build time from config/app.json (gen-context): a constant record of plain
// rows, and the function that fills the configuration record from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "appshell/config.h"

namespace kirva_desktop_lib::context {

// The service's web origin, without a trailing slash.
extern const std::string_view kServiceOrigin;

// One option a window entry sets: the field of the window's configuration and its value.
template <class Field, class Value = Field>
struct WindowOption {
  Field appshell::WindowConfig::*field;
  Value value;
};

// The options of one window entry, by the kind of field they set; what an entry leaves out
// keeps the configuration's default.
struct WindowRow {
  std::span<const WindowOption<std::string, std::string_view>> texts;
  std::span<const WindowOption<std::optional<std::string>, std::string_view>> optional_texts;
  std::span<const WindowOption<double>> numbers;
  std::span<const WindowOption<std::optional<double>, double>> optional_numbers;
  std::span<const WindowOption<bool>> flags;
  std::span<const WindowOption<std::optional<bool>, bool>> optional_flags;
  // The start page: the default, an address (parsed when the record is made), or a local page.
  enum class Start { unset, address, local_page };
  Start start = Start::unset;
  std::string_view start_text;
  std::optional<appshell::Theme> theme;
  std::optional<appshell::TitleBarStyle> title_bar_style;
  std::optional<appshell::Color> background_color;
};

// A name and a text: a security header, or a facility's settings as JSON text.
struct NamedText {
  std::string_view name;
  std::string_view text;
};

struct GeneratedRecord {
  std::string_view product_name, version, identifier;
  std::span<const WindowRow> windows;
  std::span<const NamedText> security_headers;
  std::string_view frontend_dist;
  std::span<const std::string_view> icons;
  std::string_view macos_minimum_system_version;
  uint32_t dmg_window_width = 0, dmg_window_height = 0;
  int32_t dmg_app_x = 0, dmg_app_y = 0, dmg_applications_x = 0, dmg_applications_y = 0;
  std::string_view rpm_release, ios_minimum_system_version;
  std::span<const NamedText> plugins;
  uint64_t version_major = 0, version_minor = 0, version_patch = 0;
  std::string_view authors, description, crate_name;
};

// The generated record.
extern const GeneratedRecord kGeneratedRecord;

// Identity, windows, packaging, plugin settings and package information, from the record.
void fill_generated(appshell::Context& context);

// A built-in address; a text that does not parse stops the process.
urlkit::Url parse_built_in_url(std::string_view text);

}  // namespace kirva_desktop_lib::context
