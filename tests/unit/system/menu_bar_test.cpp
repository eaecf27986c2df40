// The French menu bar, built on the mock backend from the shell's standard menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appshell/menu.h"
#include "appshell/testing/mock.h"
#include "lib/lib.h"
#include "menu/menu.h"
#include "test_context.h"

namespace kirva_desktop_lib::menu {
namespace {

namespace shell = appshell::menu;

// An item as the user reads it: its text, then its shortcut in brackets; "---" for a separator.
std::string shown(const shell::MenuItem& item) {
  // Modifiers are written in a fixed order, Ctrl then Shift then Alt: a primary-plus-Alt
  // accelerator on H reads "Hide Others [Ctrl+Alt+H]".
  if (item.kind == shell::ItemKind::separator) return "---";
  std::string text = item.text;
  if (!item.accelerator) return text;
  text += " [";
  if (item.accelerator->modifiers & shell::kPrimary) text += "Ctrl+";
  if (item.accelerator->modifiers & shell::kShift) text += "Shift+";
  if (item.accelerator->modifiers & shell::kAlt) text += "Alt+";
  return text + item.accelerator->key + "]";
}

struct ShownSubmenu {
  std::string title;
  std::vector<std::string> items;
  // The defaulted comparison and the printer let EXPECT_EQ compare whole bars and print any
  // difference.
  friend bool operator==(const ShownSubmenu&, const ShownSubmenu&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ShownSubmenu& submenu) {
    out << submenu.title << ":";
    for (const std::string& item : submenu.items) out << " {" << item << "}";
    return out;
  }
};

// One row per top-level item, flattening each submenu a single level.
std::vector<ShownSubmenu> shown(const shell::Menu& menu) {
  std::vector<ShownSubmenu> bar;
  for (const shell::MenuItem& submenu : menu.items) {
    ShownSubmenu row{submenu.text, {}};
    for (const shell::MenuItem& item : submenu.items) row.items.push_back(shown(item));
    bar.push_back(row);
  }
  return bar;
}

const shell::MenuItem& item_with_text(const shell::MenuItem& submenu, std::string_view text) {
  for (const shell::MenuItem& item : submenu.items)
    if (item.text == text) return item;
  // Marks the test failed but returns the submenu itself, so the caller still gets a valid
  // reference and the test goes on.
  ADD_FAILURE() << "no item " << text << " in " << submenu.text;
  return submenu;
}

class MenuBarTest : public ::testing::Test {
 protected:
  // The app is built but not run here; only the setup test runs it, and the others reshape fresh
  // copies of the standard menu.
  MenuBarTest() : app_(std::move(assemble_app().build(testing::service_context())).value()) {}
  appshell::AppHandle handle() const { return app_.handle(); }
  shell::Menu standard() const { return std::move(shell::standard_menu(handle())).value(); }

  appshell::App app_;
};

TEST_F(MenuBarTest, SetupGivesTheApplicationTheFrenchMenuBar) {
  ASSERT_EQ(app_.run([](appshell::AppHandle&, const appshell::RunEvent&) {}), 0);
  const shell::Menu* bar = appshell::mock::menu_bar(handle());
  ASSERT_NE(bar, nullptr);

  const std::vector<ShownSubmenu> expected = {
      {"KIRVA",
       {"About KIRVA", "---", "Services", "---", "Hide KIRVA [Ctrl+H]", "Hide Others [Ctrl+Alt+H]",
        "---", "Notes de version", "Vérifier les mises à jour", "Journal",
        "Relancer l'app [Ctrl+Shift+R]", "Quit KIRVA [Ctrl+Q]"}},
      {"Édition",
       {"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "---", "Cut [Ctrl+X]", "Copy [Ctrl+C]",
        "Paste [Ctrl+V]", "Select &All [Ctrl+A]"}},
      {"Affichage", {"Recharger [Ctrl+R]", "Toggle Full Screen [F11]"}},
      {"Navigation", {"Précédent [Ctrl+[]", "Suivant [Ctrl+]]", "Accueil [Ctrl+Shift+H]"}},
      {"Fenêtre", {"Minimize [Ctrl+M]", "Zoom", "---", "C&lose Window [Ctrl+W]"}},
      {"Aide", {"KIRVA sur le web"}},
  };
  // The bar's titles, item order, separators and shortcuts must all match exactly.
  EXPECT_EQ(shown(*bar), expected);

  // The system's own items carry their ids and no standard action; the standard items act by
  // themselves under generated ids; Window and Help keep their fixed ids.
  const std::pair<std::size_t, std::vector<std::string>> own[] = {
      {0, {"release-notes", "check-update", "journal", "relaunch"}},
      {2, {"reload"}},
      {3, {"back", "forward", "home"}},
      {5, {"web"}},
  };
  // Items whose id lacks the "__appshell_" prefix are the system's own; they must appear in table
  // order and carry no standard action.
  for (const auto& [submenu, ids] : own) {
    std::vector<std::string> found;
    for (const shell::MenuItem& item : bar->items[submenu].items)
      if (!item.id.starts_with("__appshell_")) {
        found.push_back(item.id);
        EXPECT_EQ(item.action, shell::StandardAction::none) << item.id;
      }
    EXPECT_EQ(found, ids) << bar->items[submenu].text;
  }
  // Window and Help are found by their fixed ids at positions 4 and 5.
  EXPECT_EQ(bar->items[4].id, shell::kWindowSubmenuId);
  EXPECT_EQ(bar->items[5].id, shell::kHelpSubmenuId);
  EXPECT_EQ(item_with_text(bar->items[0], "Quit KIRVA").action, shell::StandardAction::quit);
  EXPECT_EQ(item_with_text(bar->items[0], "Hide KIRVA").action, shell::StandardAction::hide);
  EXPECT_EQ(item_with_text(bar->items[2], "Toggle Full Screen").action,
            shell::StandardAction::toggle_full_screen);
}

TEST_F(MenuBarTest, ApplicationItemsGoBeforeTheLastItemOrFirstInAnEmptySubmenu) {
  const std::vector<std::string> own = {"Notes de version", "Vérifier les mises à jour", "Journal",
                                        "Relancer l'app [Ctrl+Shift+R]"};
  // A submenu of one item: the four go at 0 to 3, before it.
  shell::Menu menu = standard();
  shell::MenuItem& application = menu.items[0];
  // Keeps only the last item, Quit, so the four application items must be inserted before it.
  application.items.erase(application.items.begin(), application.items.end() - 1);
  ASSERT_TRUE(reshape_standard_menu(handle(), menu));
  std::vector<std::string> expected = own;
  expected.push_back("Quit KIRVA [Ctrl+Q]");
  EXPECT_EQ(shown(menu)[0].items, expected);

  // An empty one: at 0 to 3 as well.
  menu = standard();
  menu.items[0].items.clear();
  ASSERT_TRUE(reshape_standard_menu(handle(), menu));
  EXPECT_EQ(shown(menu)[0].items, own);
}

TEST_F(MenuBarTest, MissingStandardSubmenusSkipTheirSteps) {
  // No Window submenu: "Navigation" goes last, after "Aide".
  shell::Menu menu = standard();
  // Without a Window submenu, "Navigation" is placed at the end of the bar.
  ASSERT_TRUE(shell::remove(menu, shell::kWindowSubmenuId));
  ASSERT_TRUE(reshape_standard_menu(handle(), menu));
  std::vector<std::string> titles;
  for (const ShownSubmenu& submenu : shown(menu)) titles.push_back(submenu.title);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"KIRVA", "Édition", "Affichage", "Aide", "Navigation"}));

  // No View, no Help, an application submenu of another name: no "Recharger", no web item,
  // none of the four application items; the rest is built.
  menu = standard();
  // In the standard menu, position 3 is View, per the note at its end.
  ASSERT_TRUE(shell::remove(menu, menu.items[3].id));  // View
  ASSERT_TRUE(shell::remove(menu, shell::kHelpSubmenuId));
  // Under another title the application submenu is not found, so its four items are not added and
  // its title stays as set.
  ASSERT_TRUE(shell::set_submenu_text(menu, menu.items[0].id, "kirva"));
  ASSERT_TRUE(reshape_standard_menu(handle(), menu));
  titles.clear();
  for (const ShownSubmenu& submenu : shown(menu)) titles.push_back(submenu.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"kirva", "Édition", "Navigation", "Fenêtre"}));
  for (std::string_view id : {"reload", "web", "release-notes", "relaunch"})
    EXPECT_FALSE(shell::find_item(menu, id)) << id;
}

TEST_F(MenuBarTest, FindSubmenuComparesWholeTextsOfSubmenusOnly) {
  shell::Menu menu = standard();
  shell::MenuItem lookalike = std::move(shell::make_text_item("file", "File", true, {})).value();
  // The text item "File" goes first, shifting the real File submenu to position 2; find_submenu
  // must skip the text item.
  ASSERT_TRUE(shell::prepend(menu, {}, lookalike));  // a text item, not a submenu
  auto found = find_submenu(menu, "File");
  ASSERT_TRUE(found);
  ASSERT_TRUE(*found);
  // The outer result reports success and the inner one holds the id of the submenu found.
  EXPECT_EQ(**found, menu.items[2].id);
  for (const char* title : {"file", "File ", "Fil", "Fenêtre"}) {
    auto missing = find_submenu(menu, title);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing) << title;
  }
  // rename_submenu leaves text items and unknown ids alone.
  ASSERT_TRUE(rename_submenu(menu, "file", "Fichier"));
  ASSERT_TRUE(rename_submenu(menu, "nothing", "Rien"));
  EXPECT_EQ(menu.items[0].text, "File");
}

TEST_F(MenuBarTest, AnAcceleratorThatDoesNotParseIsDropped) {
  // An unknown key, an empty key, an unknown modifier and a modifier after the key: in each case
  // the item is still made, only without a shortcut.
  for (std::string_view accelerator : {"CmdOrCtrl+Nope", "CmdOrCtrl+", "Hyper+R", "R+CmdOrCtrl"}) {
    MenuEntry entry{"odd", "Odd", accelerator};
    auto item = make_menu_item(handle(), entry);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "odd");
    EXPECT_EQ(item->text, "Odd");
    EXPECT_TRUE(item->enabled);
    EXPECT_FALSE(item->accelerator) << accelerator;
  }
}

TEST(MenuEntryDeathTest, AnEntryTheTablesDoNotHoldStopsWithSectionSlashId) {
  EXPECT_EQ(menu_entry("Aide", "web").label, "KIRVA sur le web");
  // An unknown section and id pair ends the process with code 1, writing "section/id" and a
  // newline to standard error.
  EXPECT_EXIT(menu_entry("Aide", "reload"), ::testing::ExitedWithCode(1), "^Aide/reload\n$");
  EXPECT_EXIT(menu_entry("Help", "web"), ::testing::ExitedWithCode(1), "^Help/web\n$");
}

TEST(MenuSections, TakeConsecutiveRunsOfTheEntriesInTableOrder) {
  std::vector<std::string> rows;
  // Flattens kMenuSections in order, so the expected rows fix both the sections and each entry's
  // place within them.
  for (const MenuSection& section : kMenuSections)
    for (const MenuEntry& entry : section.items)
      rows.push_back(std::string(section.title) + "/" + std::string(entry.id));
  EXPECT_EQ(rows,
            (std::vector<std::string>{"KIRVA/release-notes", "KIRVA/check-update", "KIRVA/journal",
                                      "KIRVA/relaunch", "Affichage/reload", "Navigation/back",
                                      "Navigation/forward", "Navigation/home", "Aide/web"}));
}

}  // namespace
}  // namespace kirva_desktop_lib::menu
