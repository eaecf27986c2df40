// The application's menu bar: a tree of submenus, text items and separators held as plain
// values, the operations the application edits it with, the standard application menu, and
// setting it as the menu bar of every window. Choosing a text item of the application's own
// sends a MenuEvent with the item's id; the standard items act by themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/app.h"
#include "appshell/result.h"

namespace appshell::menu {

// Fixed ids of the standard Window and Help submenus.
inline constexpr std::string_view kWindowSubmenuId = "__appshell_window_submenu";
inline constexpr std::string_view kHelpSubmenuId = "__appshell_help_submenu";

// What a standard item does when chosen; `none` for the application's own items, whose
// choice reaches the menu-event handlers.
enum class StandardAction {
  none,
  about,
  services,
  hide,
  hide_others,
  quit,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  toggle_full_screen,
  minimize,
  zoom,
  close_window,
};

// Modifier keys of an accelerator. `primary` is "CmdOrCtrl": Command on macOS, Control here.
enum Modifier : uint8_t { kPrimary = 1, kShift = 2, kAlt = 4 };

struct Accelerator {
  uint8_t modifiers = 0;
  // One key: an upper-case letter, a digit, "[" or "]", or a function key "F1" to "F24".
  std::string key;
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// The accelerator syntax: modifier names and one key joined by "+", for example
// "CmdOrCtrl+Shift+R". Modifiers: "CmdOrCtrl" (or "CommandOrControl"), "Shift", "Alt" (or
// "Option"), in any case. Nothing when the text does not parse.
std::optional<Accelerator> parse_accelerator(std::string_view text);

enum class ItemKind { text, separator, submenu };

struct MenuItem {
  ItemKind kind = ItemKind::text;
  std::string id;
  // Shown text. "&" marks the next character as the mnemonic and is not shown ("&&" shows one).
  std::string text;
  bool enabled = true;
  std::optional<Accelerator> accelerator;
  StandardAction action = StandardAction::none;
  std::vector<MenuItem> items;  // a submenu's items
};

// A menu bar: its top-level items, submenus in practice.
struct Menu {
  std::vector<MenuItem> items;
};

// A text item of the application's own. An accelerator text that does not parse is dropped:
// the item has no shortcut.
Result<MenuItem> make_text_item(std::string id, std::string text, bool enabled,
                                std::optional<std::string_view> accelerator);
// A submenu with a generated id.
Result<MenuItem> make_submenu(std::string text, bool enabled, std::vector<MenuItem> items);
MenuItem make_separator();

// The standard application menu: the application submenu titled with the package name, then
// File, Edit, View, Window and Help.
Result<Menu> standard_menu(const AppHandle& app);

// The operations below address the menu's top level with an empty `parent`, or the items of
// the submenu whose id is `parent`, at any depth.

// The items of the menu or of a submenu.
Result<std::vector<MenuItem>> items(const Menu& menu, std::string_view parent = {});
// The item with that id at any depth; nothing when there is none.
std::optional<MenuItem> find_item(const Menu& menu, std::string_view id);
Result<std::string> submenu_text(const Menu& menu, std::string_view id);
Status set_submenu_text(Menu& menu, std::string_view id, std::string text);
Status remove(Menu& menu, std::string_view id);
// Positions count from 0; a position past the end is an error. An item whose id (or the id of
// an item inside it) is already in the menu is refused.
Status insert(Menu& menu, std::string_view parent, std::size_t position, MenuItem item);
Status prepend(Menu& menu, std::string_view parent, MenuItem item);
Status append(Menu& menu, std::string_view parent, MenuItem item);

// Makes the menu the menu bar of every window of the application, those to come included;
// the menu bar it replaces is released.
Status set_menu_bar(const AppHandle& app, Menu menu);

}  // namespace appshell::menu
