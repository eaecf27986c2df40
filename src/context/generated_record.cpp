// The configuration record filled from the generated record of config/app.json.
#include <string>

#include "context/generated.h"

namespace kirva_desktop_lib::context {
namespace {

template <class Field, class Value>
void set_options(appshell::WindowConfig& window,
                 std::span<const WindowOption<Field, Value>> options) {
  for (const WindowOption<Field, Value>& option : options)
    window.*option.field = Field(option.value);
}

appshell::WindowConfig window_of(const WindowRow& row) {
  appshell::WindowConfig window;
  set_options(window, row.texts);
  set_options(window, row.optional_texts);
  set_options(window, row.numbers);
  set_options(window, row.optional_numbers);
  set_options(window, row.flags);
  set_options(window, row.optional_flags);
  if (row.start == WindowRow::Start::address)
    window.url = appshell::WebviewUrl::external(parse_built_in_url(row.start_text));
  else if (row.start == WindowRow::Start::local_page)
    window.url = appshell::WebviewUrl::app(std::string(row.start_text));
  if (row.theme) window.theme = row.theme;
  if (row.title_bar_style) window.title_bar_style = *row.title_bar_style;
  if (row.background_color) window.background_color = row.background_color;
  return window;
}

}  // namespace

void fill_generated(appshell::Context& c) {
  const GeneratedRecord& r = kGeneratedRecord;
  c.product_name = r.product_name;
  c.version = r.version;
  c.identifier = r.identifier;
  for (const WindowRow& row : r.windows) c.windows.push_back(window_of(row));
  for (const NamedText& header : r.security_headers)
    c.security.headers[std::string(header.name)] = header.text;
  c.bundle.frontend_dist = r.frontend_dist;
  c.bundle.icons.assign(r.icons.begin(), r.icons.end());
  c.bundle.macos_minimum_system_version = r.macos_minimum_system_version;
  c.bundle.dmg =
      appshell::DmgLayout{r.dmg_window_width,   r.dmg_window_height,  r.dmg_app_x, r.dmg_app_y,
                          r.dmg_applications_x, r.dmg_applications_y, std::nullopt};
  c.bundle.rpm_release = r.rpm_release;
  c.bundle.ios_minimum_system_version = r.ios_minimum_system_version;
  for (const NamedText& plugin : r.plugins)
    c.plugins[std::string(plugin.name)] = appshell::JsonValue::parse(plugin.text);
  c.package_info.name = r.product_name;
  c.package_info.version =
      appshell::SemVer{r.version_major, r.version_minor, r.version_patch, {}, {}};
  c.package_info.authors = r.authors;
  c.package_info.description = r.description;
  c.package_info.crate_name = r.crate_name;
}

}  // namespace kirva_desktop_lib::context
