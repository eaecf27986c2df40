// The menu model: the accelerator syntax, the editing operations and their errors, and the
// standard application menu.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "appshell/menu.h"
#include "appshell/testing/mock.h"
#include "test_support.h"

namespace appshell::menu {
namespace {

// An accelerator is any number of modifiers in any order and case, then exactly one key, always
// last. Aliases map as expected: CommandOrControl and CmdOrCtrl become kPrimary, and Option
// becomes kAlt. The flags are combined by bitwise or. Letter keys are uppercased. Function keys
// run from F1 to F24 with no leading zero. Refused inputs include empty parts ("+R",
// "CmdOrCtrl++R"), a trailing modifier, a second key, unknown names, "-" and non-ASCII keys.
TEST(Accelerator, ParsesModifiersAndOneKeyAndRefusesTheRest) {
  const struct {
    const char* text;
    std::optional<Accelerator> parsed;
  } cases[] = {
      {"CmdOrCtrl+R", Accelerator{kPrimary, "R"}},
      {"CmdOrCtrl+Shift+R", Accelerator{kPrimary | kShift, "R"}},
      {"shift+cmdorctrl+z", Accelerator{kPrimary | kShift, "Z"}},
      {"CommandOrControl+[", Accelerator{kPrimary, "["}},
      {"CmdOrCtrl+]", Accelerator{kPrimary, "]"}},
      {"Alt+CmdOrCtrl+H", Accelerator{kPrimary | kAlt, "H"}},
      {"Option+7", Accelerator{kAlt, "7"}},
      {"F11", Accelerator{0, "F11"}},
      {"Shift+f24", Accelerator{kShift, "F24"}},
      {"", std::nullopt},
      {"CmdOrCtrl", std::nullopt},
      {"CmdOrCtrl+", std::nullopt},
      {"+R", std::nullopt},
      {"CmdOrCtrl++R", std::nullopt},
      {"CmdOrCtrl+R+S", std::nullopt},
      {"R+CmdOrCtrl", std::nullopt},
      {"CmdOrCtrl+Nope", std::nullopt},
      {"Hyper+R", std::nullopt},
      {"CmdOrCtrl+F0", std::nullopt},
      {"CmdOrCtrl+F25", std::nullopt},
      {"CmdOrCtrl+F01", std::nullopt},
      {"CmdOrCtrl+-", std::nullopt},
      {"CmdOrCtrl+é", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_accelerator(c.text), c.parsed) << c.text;
}

// Builds a top-level menu (an empty parent id) holding the enabled, empty submenus "One" and
// "Two". Their ids are generated, so callers read them back from items. EXPECT_TRUE is used
// because a fatal assertion cannot return a Menu.
Menu two_submenus() {
  Menu menu;
  EXPECT_TRUE(append(menu, {}, std::move(make_submenu("One", true, {})).value()));
  EXPECT_TRUE(append(menu, {}, std::move(make_submenu("Two", true, {})).value()));
  return menu;
}

// Trace for "Two". Appending b gives [b]. Prepending a gives [a, b]. Inserting c at 2, which
// equals the size, appends: [a, b, c]. A separator at 1 gives [a, ---, b, c]. At the top level,
// "top" at 1 lands between the two submenus.
TEST(MenuOperations, InsertAtPositionsInTheMenuAndInSubmenus) {
  Menu menu = two_submenus();
  const std::string one = menu.items[0].id, two = menu.items[1].id;
  auto item = [](const char* id) { return std::move(make_text_item(id, id, true, {})).value(); };
  ASSERT_TRUE(append(menu, two, item("b")));
  ASSERT_TRUE(prepend(menu, two, item("a")));
  ASSERT_TRUE(insert(menu, two, 2, item("c")));
  ASSERT_TRUE(insert(menu, two, 1, make_separator()));
  ASSERT_TRUE(insert(menu, {}, 1, item("top")));

  auto top = items(menu);
  ASSERT_TRUE(top);
  ASSERT_EQ(top->size(), 3u);
  EXPECT_EQ((*top)[1].id, "top");
  auto inside = items(menu, two);
  ASSERT_TRUE(inside);
  std::vector<std::string> texts;
  for (const MenuItem& entry : *inside)
    texts.push_back(entry.kind == ItemKind::separator ? "---" : entry.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "---", "b", "c"}));
  // find_item searches inside submenus, not only at the top level.
  EXPECT_EQ(find_item(menu, "c")->text, "c");

  ASSERT_TRUE(set_submenu_text(menu, one, "Uno"));
  EXPECT_EQ(submenu_text(menu, one).value(), "Uno");
  ASSERT_TRUE(remove(menu, "b"));
  EXPECT_FALSE(find_item(menu, "b"));
  ASSERT_TRUE(remove(menu, two));
  // Removing "Two" also removes "c", which lived inside it.
  EXPECT_FALSE(find_item(menu, "c")) << "a removed submenu takes its items along";
}

// The array initialiser runs every operation once, in order, against the same menu. Inserting at 2
// into "One", which holds one item, is past the end. A text item cannot take children. "x" is
// refused at the top level even though the first "x" sits inside "One", so ids are unique across
// the whole menu.
TEST(MenuOperations, ReportWhatTheyCannotDo) {
  Menu menu = two_submenus();
  const std::string one = menu.items[0].id;
  ASSERT_TRUE(append(menu, one, std::move(make_text_item("x", "X", true, {})).value()));
  auto x = [] { return std::move(make_text_item("x", "X again", true, {})).value(); };
  auto fresh = [] { return std::move(make_text_item("y", "Y", true, {})).value(); };
  const struct {
    const char* what;
    Status status;
    ErrorKind kind;
  } cases[] = {
      {"insert past the end", insert(menu, one, 2, fresh()), ErrorKind::invalid_argument},
      {"insert into a text item", append(menu, "x", fresh()), ErrorKind::invalid_argument},
      {"insert into nothing", prepend(menu, "nothing", fresh()), ErrorKind::not_found},
      {"an id twice", append(menu, {}, x()), ErrorKind::duplicate},
      {"remove nothing", remove(menu, "nothing"), ErrorKind::not_found},
      {"rename a text item", set_submenu_text(menu, "x", "Z"), ErrorKind::invalid_argument},
      {"rename nothing", set_submenu_text(menu, "nothing", "Z"), ErrorKind::not_found},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.status) << c.what;
    EXPECT_EQ(c.status.error().kind, c.kind) << c.what;
  }
  // submenu_text refuses a text item just as set_submenu_text does. make_text_item refuses an
  // empty id.
  EXPECT_EQ(submenu_text(menu, "x").error().kind, ErrorKind::invalid_argument);
  EXPECT_EQ(items(menu, "nothing").error().kind, ErrorKind::not_found);
  EXPECT_EQ(make_text_item("", "No id", true, {}).error().kind, ErrorKind::invalid_argument);
  // "One" still holds only "x", so none of the refused calls left a partial change behind.
  EXPECT_EQ(items(menu, one)->size(), 1u) << "nothing was changed by the refused operations";
}

// The first submenu is titled with the package name, and its eight items end with "Quit <name>".
// Window and Help carry the fixed ids, and Help starts empty.
TEST(StandardMenu, HasSixSubmenusWithFixedIdsForWindowAndHelp) {
  Builder builder;
  App app = testing::build(builder);
  Result<Menu> menu = standard_menu(app.handle());
  ASSERT_TRUE(menu);
  std::vector<std::string> titles;
  for (const MenuItem& submenu : menu->items) {
    EXPECT_EQ(submenu.kind, ItemKind::submenu);
    titles.push_back(submenu.text);
  }
  const std::string name = app.handle().package_info().name;
  EXPECT_EQ(titles, (std::vector<std::string>{name, "File", "Edit", "View", "Window", "Help"}));
  EXPECT_EQ(menu->items[4].id, kWindowSubmenuId);
  EXPECT_EQ(menu->items[5].id, kHelpSubmenuId);
  EXPECT_TRUE(menu->items[5].items.empty());
  EXPECT_EQ(menu->items[0].items.size(), 8u);
  EXPECT_EQ(menu->items[0].items.back().text, "Quit " + name);
  // Two standard menus never share an id, so one can be edited with items of the other.
  Result<Menu> second = standard_menu(app.handle());
  ASSERT_TRUE(second);
  // Both the submenus and the items inside them get fresh ids on each call.
  EXPECT_NE(second->items[0].id, menu->items[0].id);
  EXPECT_NE(second->items[0].items[0].id, menu->items[0].items[0].id);
}

// mock::menu_bar is null until the first set. The second set replaces the six-submenu standard
// menu, leaving the two from two_submenus.
TEST(MenuBar, SetReplacesTheOneBefore) {
  Builder builder;
  App app = testing::build(builder);
  EXPECT_EQ(mock::menu_bar(app.handle()), nullptr);
  ASSERT_TRUE(set_menu_bar(app.handle(), std::move(standard_menu(app.handle())).value()));
  ASSERT_TRUE(set_menu_bar(app.handle(), two_submenus()));
  ASSERT_NE(mock::menu_bar(app.handle()), nullptr);
  EXPECT_EQ(mock::menu_bar(app.handle())->items.size(), 2u);
}

}  // namespace
}  // namespace appshell::menu
