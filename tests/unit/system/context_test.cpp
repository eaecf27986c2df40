/*
 * These tests check that the context built into the program matches config/app.json, read from the
 * path in KIRVA_APP_JSON. They compare each plain setting by JSON pointer, then the values the
 * build fills in or leaves at their defaults, then the embedded icon and the decompressed pages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "context/context.h"
#include "context/embedded_pages.h"
#include "context/generated.h"

namespace kirva_desktop_lib::context {
namespace {

nlohmann::json read_app_json() {
  std::ifstream file(KIRVA_APP_JSON);
  EXPECT_TRUE(file) << KIRVA_APP_JSON;
  // Parsing without exceptions returns a discarded value on bad JSON, which the is_object
  // assertion then catches.
  return nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
}

// Each setting of config/app.json that the application reads, and where the embedded context
// holds it: the context built into the program must say what the file says.
TEST(EmbeddedContext, CarriesEverySettingOfTheConfigurationFile) {
  const nlohmann::json file = read_app_json();
  ASSERT_TRUE(file.is_object());
  const appshell::Context c = build_embedded_context(embedded_pages());
  // The window counts must agree; only the first window is compared setting by setting.
  ASSERT_EQ(c.windows.size(), file["windows"].size());
  const appshell::WindowConfig& w = c.windows[0];
  // An absent color becomes null, to match a file that leaves the key out; otherwise it is the
  // four channel values in r, g, b, a order.
  const auto color = [](const appshell::WindowConfig& window) -> nlohmann::json {
    if (!window.background_color) return nullptr;
    const appshell::Color& rgba = *window.background_color;
    return {rgba.r, rgba.g, rgba.b, rgba.a};
  };
  struct Setting {
    const char* pointer;
    nlohmann::json held;
  };
  // An absent minimum size is held as -1 and an absent CSP as null, so each matches only a file
  // that says the same.
  const Setting settings[] = {
      {"/productName", c.product_name},
      {"/version", c.version},
      {"/windows/0/label", w.label},
      {"/windows/0/create", w.create},
      {"/windows/0/title", w.title},
      {"/windows/0/width", w.width},
      {"/windows/0/height", w.height},
      {"/windows/0/minWidth", w.min_width.value_or(-1)},
      {"/windows/0/minHeight", w.min_height.value_or(-1)},
      {"/windows/0/backgroundColor", color(w)},
      {"/windows/0/dragDropEnabled", w.drag_drop_enabled},
      {"/bundle/frontendDist", c.bundle.frontend_dist},
      {"/bundle/icons", c.bundle.icons},
      {"/plugins/deep-link", c.facility_settings.at("deep-link").get()},
      {"/package/description", c.package_info.description},
      {"/security/csp", c.security.csp ? nlohmann::json(*c.security.csp) : nullptr},
  };
  // at with a JSON pointer throws when the file lacks the key, which fails the test.
  for (const Setting& setting : settings)
    EXPECT_EQ(setting.held, file.at(nlohmann::json::json_pointer(setting.pointer)))
        << setting.pointer;
}

// The parts of the file that are not plain values: the origin and identifier placeholders the
// build fills in, the names of enumerations, and the keys the file leaves out.
TEST(EmbeddedContext, FillsInTheBuildsOriginAndKeepsDefaultsForWhatTheFileLeavesOut) {
  const appshell::Context c = build_embedded_context(embedded_pages());
  const appshell::WindowConfig& w = c.windows[0];
  ASSERT_NE(w.url.remote(), nullptr);
  // The remote URL is the service origin plus /auth/login, and no ${ placeholder may survive in
  // the identifier.
  EXPECT_EQ(w.url.remote()->href(), std::string(kServiceOrigin) + "/auth/login");
  EXPECT_FALSE(c.identifier.empty());
  EXPECT_EQ(c.identifier.find("${"), std::string::npos) << c.identifier;
  EXPECT_EQ(w.theme, appshell::Theme::dark);
  EXPECT_EQ(w.title_bar_style, appshell::TitleBarStyle::transparent);
  EXPECT_EQ(c.package_info.name, "KIRVA") << "the product name, over the package's";
  EXPECT_EQ(c.package_info.crate_name, "kirva-desktop");
  EXPECT_EQ(c.package_info.version.minor, 1u);
  EXPECT_FALSE(w.max_width.has_value());
  EXPECT_TRUE(w.resizable);
  EXPECT_FALSE(w.center);
  EXPECT_FALSE(w.x.has_value());
}

TEST(EmbeddedContext, CarriesTheIconAndThePagesDecompressed) {
  appshell::Context c = build_embedded_context(embedded_pages());
  EXPECT_EQ(c.default_window_icon.width, 32u);
  // 32 by 32 pixels at four bytes each make 4096. Byte 3 is the top-left pixel's alpha, and (16*32
  // + 16)*4 + 3 = 2115 is the alpha of the pixel at row 16, column 16.
  EXPECT_EQ(c.default_window_icon.rgba.size(), 4096u);
  // Corners are transparent, the centre of the square is opaque.
  EXPECT_EQ(c.default_window_icon.rgba[3], 0);
  EXPECT_EQ(c.default_window_icon.rgba[(16 * 32 + 16) * 4 + 3], 255);

  // Pages are looked up by path and come back decompressed; an unknown path gives nothing.
  std::optional<std::string> index = c.assets.get("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_NE(index->find("<title>KIRVA</title>"), std::string::npos);
  EXPECT_NE(index->find("lang=\"fr\""), std::string::npos);
  EXPECT_TRUE(c.assets.get("/journal.html").has_value());
  EXPECT_FALSE(c.assets.get("/missing.html").has_value());
}

}  // namespace
}  // namespace kirva_desktop_lib::context
