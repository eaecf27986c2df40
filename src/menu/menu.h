// The system's native menu: the tables of its own items, the French menu bar built from the
// shell's standard menu, and the actions behind its own items.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/app.h"
#include "appshell/menu.h"

namespace kirva_desktop_lib::menu {

// One item of the system's own: its id is what the menu-event handler receives.
struct MenuEntry {
  std::string_view id;
  std::string_view label;
  std::optional<std::string_view> accelerator;
};

// The entries that go into one submenu, named by the submenu's title, in the order they are
// shown. The building finds each section by its title and adds all its entries.
struct MenuSection {
  std::string_view title;
  std::span<const MenuEntry> items;
};

extern const std::span<const MenuSection> kMenuSections;

// The id of the first top-level submenu whose text is exactly `title`; nothing when none is.
appshell::Result<std::optional<std::string>> find_submenu(const appshell::menu::Menu& menu,
                                                          std::string_view title);
// Sets the text of the submenu with that id; does nothing when there is no such submenu.
appshell::Status rename_submenu(appshell::menu::Menu& menu, std::string_view id, std::string text);
// The entry of that section; stops the process with "<section>/<id>" when there is none.
const MenuEntry& menu_entry(std::string_view section, std::string_view id);
// The entries of that section; stops the process with "<section>" when there is none.
std::span<const MenuEntry> section_entries(std::string_view section);
appshell::Result<appshell::menu::MenuItem> make_menu_item(const appshell::AppHandle& app,
                                                          const MenuEntry& entry);
// The "Navigation" submenu: back, forward, home.
appshell::Result<appshell::menu::MenuItem> build_navigation_submenu(const appshell::AppHandle& app);
// The position of the standard Window submenu among the menu bar's items.
std::optional<std::size_t> window_submenu_index(const std::vector<appshell::menu::MenuItem>& items);
// Everything of the building between making the standard menu and setting it as the menu bar,
// on a menu made like the standard one: French titles, no File submenu, the system's own items
// added.
appshell::Status reshape_standard_menu(const appshell::AppHandle& app, appshell::menu::Menu& menu);
// The standard menu reshaped: French titles, no File submenu, the system's own items; set as
// the application's menu bar.
appshell::Status build_menu_bar(const appshell::AppHandle& app);

// The menu-event handler: one action per item id of the system's own.
void handle_menu_event(appshell::AppHandle& app, const appshell::MenuEvent& event);

}  // namespace kirva_desktop_lib::menu
