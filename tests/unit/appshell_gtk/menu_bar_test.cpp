// The gtk backend's menu bar: the model as GTK menus, each text item an application action
// with its accelerator, and what choosing an item reports to the core.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "gtk/native.h"
#include "recording_core.h"

namespace appshell {
namespace {

// The test links the backend alone, without the shell's accelerator parser.
std::optional<menu::Accelerator> keys(uint8_t modifiers, std::string key) {
  // Nothing is parsed here: the modifier bits and key name go straight into the accelerator, so
  // each test states the exact combination it means.
  return menu::Accelerator{modifiers, std::move(key)};
}

// Only id, text, accelerator and action are set. Kind and enabled keep MenuItem's own defaults,
// which the callers rely on for a plain, enabled item.
menu::MenuItem text(std::string id, std::string label,
                    std::optional<menu::Accelerator> accelerator = std::nullopt,
                    menu::StandardAction action = menu::StandardAction::none) {
  menu::MenuItem item;
  item.id = std::move(id);
  item.text = std::move(label);
  item.accelerator = std::move(accelerator);
  item.action = action;
  return item;
}

menu::MenuItem submenu(std::string id, std::string label, std::vector<menu::MenuItem> items) {
  menu::MenuItem item;
  item.kind = menu::ItemKind::submenu;
  item.id = std::move(id);
  item.text = std::move(label);
  item.items = std::move(items);
  return item;
}

menu::MenuItem separator() {
  menu::MenuItem item;
  item.kind = menu::ItemKind::separator;
  // The id is fixed, so every separator built here has the same id.
  item.id = "sep";
  return item;
}

std::string string_attribute(GMenuModel* model, int index, const char* name) {
  gchar* value = nullptr;
  if (!g_menu_model_get_item_attribute(model, index, name, "s", &value)) return "<none>";
  std::string out = value;
  g_free(value);
  return out;
}

// A submenu's items as "label -> action", sections apart with "---".
std::vector<std::string> describe(GMenuModel* submenu) {
  std::vector<std::string> rows;
  // Each top-level item is read through its section link. An item without one contributes only its
  // "---" divider, so the expected rows assume every group is placed in a section.
  for (int s = 0; s < g_menu_model_get_n_items(submenu); ++s) {
    GMenuModel* section = g_menu_model_get_item_link(submenu, s, G_MENU_LINK_SECTION);
    if (s > 0) rows.push_back("---");
    for (int i = 0; section && i < g_menu_model_get_n_items(section); ++i)
      rows.push_back(string_attribute(section, i, "label") + " -> " +
                     string_attribute(section, i, "action"));
    if (section) g_object_unref(section);
  }
  return rows;
}

std::vector<std::string> accels(GtkApplication* application, const std::string& action) {
  std::vector<std::string> out;
  // The actions live under the "app." prefix, so it is added before asking GTK. The
  // NULL-terminated list is freed with g_strfreev.
  gchar** list = gtk_application_get_accels_for_action(application, ("app." + action).c_str());
  for (gchar** accel = list; *accel; ++accel) out.push_back(*accel);
  g_strfreev(list);
  return out;
}

TEST(GtkMenuBar, ItemsBecomeActionsWithAcceleratorsAndReportTheirIds) {
  AppCore core;
  core.start_url = "appshell://localhost/index.html";
  std::vector<std::string> seen;
  core.on_ready = [&](AppCore& c) {
    menu::Menu bar;
    menu::MenuItem disabled = text("off", "Off");
    disabled.enabled = false;
    bar.items = {
        submenu("s1", "Fi&le",
                {text("reload", "Re&charger", keys(menu::kPrimary | menu::kShift, "R")),
                 separator(), text("back", "A_B && C", keys(menu::kPrimary, "[")), disabled}),
        submenu("s2", "Aide",
                {text("q", "Quit", keys(menu::kPrimary, "Q"), menu::StandardAction::quit),
                 text("f", "Full", keys(0, "F11"), menu::StandardAction::toggle_full_screen),
                 text("h", "Hide Others", keys(menu::kPrimary | menu::kAlt, "H"),
                      menu::StandardAction::hide_others)}),
    };
    GtkApplication* application = c.app->application.get();
    // The expectations below show actions numbered in item order with separators and submenus
    // skipped: reload is menu-item-1, back 2, Off 3, Quit 4, Full 5 and Hide Others 6.
    ASSERT_TRUE(backend::app_set_menu_bar(c.app, bar, {"KIRVA", "0.1.0"}));
    GMenuModel* model = gtk_application_get_menubar(application);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(g_menu_model_get_n_items(model), 2);
    // The "&" mnemonic marker becomes GTK's underscore, so "Fi&le" is expected as "Fi_le".
    EXPECT_EQ(string_attribute(model, 0, "label"), "Fi_le");
    GMenuModel* first = g_menu_model_get_item_link(model, 0, G_MENU_LINK_SUBMENU);
    // A literal "_" is doubled to "__" and "&&" becomes one "&", so "A_B && C" reads "A__B & C".
    // The separator ends one section and starts the next, which describe shows as "---".
    EXPECT_EQ(describe(first),
              (std::vector<std::string>{"Re_charger -> app.menu-item-1", "---",
                                        "A__B & C -> app.menu-item-2", "Off -> app.menu-item-3"}));
    g_object_unref(first);
    // Key names are lower-cased and "[" becomes GTK's "bracketleft". F11 with no modifiers keeps
    // its name.
    EXPECT_EQ(accels(application, "menu-item-1"), std::vector<std::string>{"<Primary><Shift>r"});
    EXPECT_EQ(accels(application, "menu-item-2"), std::vector<std::string>{"<Primary>bracketleft"});
    EXPECT_EQ(accels(application, "menu-item-5"), std::vector<std::string>{"F11"});
    EXPECT_EQ(accels(application, "menu-item-6"), std::vector<std::string>{"<Primary><Alt>h"});
    auto* actions = G_ACTION_GROUP(application);
    // A disabled item still gets an action; it exists but is disabled.
    EXPECT_FALSE(g_action_group_get_action_enabled(actions, "menu-item-3"));

    // This activation must reach the core as "menu reload": the item's id is reported, not the
    // action name.
    g_action_group_activate_action(actions, "menu-item-1", nullptr);
    // Hide Others is a standard action, so its id "h" is not reported: `seen` holds no "menu h".
    g_action_group_activate_action(actions, "menu-item-6", nullptr);  // does nothing here
    // A second menu bar takes the place of the first, actions and accelerators included.
    menu::Menu replacement;
    replacement.items = {submenu("s3", "Seul", {text("only", "Seul")})};
    ASSERT_TRUE(backend::app_set_menu_bar(c.app, replacement, {"KIRVA", "0.1.0"}));
    // The old actions are removed, not merely hidden: menu-item-2 no longer exists.
    EXPECT_FALSE(g_action_group_has_action(actions, "menu-item-2"));
    // Numbering starts again for the new bar, so menu-item-1 now names "only" and carries no
    // accelerator.
    EXPECT_EQ(accels(application, "menu-item-1"), std::vector<std::string>{});
    g_action_group_activate_action(actions, "menu-item-1", nullptr);
    // The events are copied before the window closes, so the close and destroy events that finish
    // causes are left out of the comparison.
    seen = c.events;
    finish(c);
  };

  EXPECT_EQ(run_recording_app(core), 0);
  // "ready" is recorded by core_ready before on_ready runs. The two menu lines come from the two
  // activations that reach the core with an item id.
  EXPECT_EQ(seen, (std::vector<std::string>{"ready", "menu reload", "menu only"}));
}

TEST(GtkMenuBar, QuitAsksTheCoreToEndTheApplication) {
  AppCore core;
  core.start_url = "appshell://localhost/index.html";
  core.on_ready = [](AppCore& c) {
    menu::Menu bar;
    bar.items = {submenu(
        "s", "App", {text("q", "Quit", keys(menu::kPrimary, "Q"), menu::StandardAction::quit)})};
    ASSERT_TRUE(backend::app_set_menu_bar(c.app, bar, {"KIRVA", "0.1.0"}));
    // Quit is a standard action: activating it reports "quit requested" to the core instead of the
    // item id "q".
    g_action_group_activate_action(G_ACTION_GROUP(c.app->application.get()), "menu-item-1",
                                   nullptr);
    finish(c);
  };
  EXPECT_EQ(run_recording_app(core), 0);
  // Index 1 because core_ready records "ready" first.
  EXPECT_EQ(core.events[1], "quit requested");
}

}  // namespace
}  // namespace appshell
