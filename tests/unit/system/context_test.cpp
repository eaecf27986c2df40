#include <gtest/gtest.h>

#include "context/context.h"
#include "context/embedded_pages.h"
#include "context/generated.h"

namespace kirva_desktop_lib::context {
namespace {

TEST(EmbeddedContext, CarriesIdentityAndTheMainWindowEntry) {
  appshell::Context c = build_embedded_context(embedded_pages());
  EXPECT_EQ(c.product_name, "KIRVA");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_FALSE(c.identifier.empty());
  ASSERT_EQ(c.windows.size(), 1u);
  const appshell::WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_FALSE(w.create);
  ASSERT_NE(w.url.remote(), nullptr);
  EXPECT_EQ(w.url.remote()->href(), std::string(kServiceOrigin) + "/auth/login");
  EXPECT_EQ(w.title, "KIRVA");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.min_width, 1024);
  EXPECT_EQ(w.min_height, 700);
  EXPECT_FALSE(w.max_width.has_value());
  EXPECT_EQ(w.theme, appshell::Theme::dark);
  EXPECT_EQ(w.title_bar_style, appshell::TitleBarStyle::transparent);
  ASSERT_TRUE(w.background_color.has_value());
  EXPECT_EQ(w.background_color->r, 12);
  EXPECT_EQ(w.background_color->a, 255);
  EXPECT_TRUE(w.drag_drop_enabled);
  EXPECT_TRUE(w.resizable);
  EXPECT_FALSE(w.center);
  EXPECT_FALSE(w.x.has_value());
}

TEST(EmbeddedContext, CarriesPackagingPluginAndPackageSettings) {
  appshell::Context c = build_embedded_context(embedded_pages());
  EXPECT_EQ(c.bundle.frontend_dist, "../dist");
  EXPECT_EQ(c.bundle.icons.size(), 5u);
  EXPECT_EQ(c.bundle.icons.back(), "icons/icon.ico");
  EXPECT_EQ(c.plugins.at("deep-link"),
            nlohmann::json::parse(R"({"desktop":{"schemes":["kirva-desktop"]}})"));
  EXPECT_EQ(c.package_info.name, "KIRVA");
  EXPECT_EQ(c.package_info.version.minor, 1u);
  EXPECT_EQ(c.package_info.description, "Coquille desktop KIRVA");
  EXPECT_EQ(c.package_info.crate_name, "kirva-desktop");
  EXPECT_FALSE(c.security.csp.has_value());
}

TEST(EmbeddedContext, CarriesTheIconAndThePagesDecompressed) {
  appshell::Context c = build_embedded_context(embedded_pages());
  EXPECT_EQ(c.default_window_icon.width, 32u);
  EXPECT_EQ(c.default_window_icon.rgba.size(), 4096u);
  // Corners are transparent, the centre of the square is opaque.
  EXPECT_EQ(c.default_window_icon.rgba[3], 0);
  EXPECT_EQ(c.default_window_icon.rgba[(16 * 32 + 16) * 4 + 3], 255);

  std::optional<std::string> index = c.assets.get("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_NE(index->find("<title>KIRVA</title>"), std::string::npos);
  EXPECT_NE(index->find("lang=\"fr\""), std::string::npos);
  EXPECT_TRUE(c.assets.get("/journal.html").has_value());
  EXPECT_FALSE(c.assets.get("/missing.html").has_value());
}

}  // namespace
}  // namespace kirva_desktop_lib::context
