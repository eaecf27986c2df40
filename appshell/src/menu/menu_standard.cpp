// The standard application menu, as a table: the application submenu, File, Edit, View,
// Window and Help. Accelerators follow the desktop: "CmdOrCtrl" is Control here, and Toggle
// Full Screen takes F11, where Control+F would take the pages' find key.
#include <string>
#include <utility>

#include "appshell/menu.h"
#include "menu/menu_ids.h"

namespace appshell::menu {
namespace {

// A text of "" with action none is a separator. "%s" in a text stands for the application
// name.
struct StandardItem {
  std::string_view text;
  StandardAction action;
  std::string_view accelerator;
};

struct StandardSubmenu {
  std::string_view title;     // "" for the application submenu, titled with the package name
  std::string_view fixed_id;  // "" for a generated id
  std::vector<StandardItem> items;
};

constexpr StandardItem kSeparator{"", StandardAction::none, ""};

const std::vector<StandardSubmenu>& standard_submenus() {
  using A = StandardAction;
  static const std::vector<StandardSubmenu> submenus = {
      {"",
       "",
       {{"About %s", A::about, ""},
        kSeparator,
        {"Services", A::services, ""},
        kSeparator,
        {"Hide %s", A::hide, "CmdOrCtrl+H"},
        {"Hide Others", A::hide_others, "Alt+CmdOrCtrl+H"},
        kSeparator,
        {"Quit %s", A::quit, "CmdOrCtrl+Q"}}},
      {"File", "", {{"C&lose Window", A::close_window, "CmdOrCtrl+W"}}},
      {"Edit",
       "",
       {{"Undo", A::undo, "CmdOrCtrl+Z"},
        {"Redo", A::redo, "Shift+CmdOrCtrl+Z"},
        kSeparator,
        {"Cut", A::cut, "CmdOrCtrl+X"},
        {"Copy", A::copy, "CmdOrCtrl+C"},
        {"Paste", A::paste, "CmdOrCtrl+V"},
        {"Select &All", A::select_all, "CmdOrCtrl+A"}}},
      {"View", "", {{"Toggle Full Screen", A::toggle_full_screen, "F11"}}},
      {"Window",
       kWindowSubmenuId,
       {{"Minimize", A::minimize, "CmdOrCtrl+M"},
        {"Zoom", A::zoom, ""},
        kSeparator,
        {"C&lose Window", A::close_window, "CmdOrCtrl+W"}}},
      {"Help", kHelpSubmenuId, {}},
  };
  return submenus;
}

std::string with_name(std::string_view text, const std::string& name) {
  std::string out(text);
  if (std::size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, name);
  return out;
}

MenuItem standard_item(const StandardItem& entry, const std::string& name) {
  if (entry.text.empty()) return make_separator();
  MenuItem item;
  item.kind = ItemKind::text;
  item.id = generated_id();
  item.text = with_name(entry.text, name);
  item.action = entry.action;
  if (!entry.accelerator.empty()) item.accelerator = parse_accelerator(entry.accelerator);
  return item;
}

}  // namespace

Result<Menu> standard_menu(const AppHandle& app) {
  const std::string& name = app.package_info().name;
  Menu menu;
  for (const StandardSubmenu& entry : standard_submenus()) {
    std::vector<MenuItem> items;
    for (const StandardItem& item_entry : entry.items) {
      items.push_back(standard_item(item_entry, name));
    }
    Result<MenuItem> submenu =
        make_submenu(entry.title.empty() ? name : std::string(entry.title), true, std::move(items));
    if (!submenu) return submenu.error();
    if (!entry.fixed_id.empty()) submenu->id = std::string(entry.fixed_id);
    Status added = append(menu, {}, std::move(submenu).value());
    if (!added) return added.error();
  }
  return menu;
}

}  // namespace appshell::menu
