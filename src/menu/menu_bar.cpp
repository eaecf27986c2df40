// The French menu bar: a fresh standard menu from the shell, reshaped (French titles, no File
// submenu, the system's own items added section by section), then set as the application's
// menu bar.
#include <functional>
#include <string>
#include <utility>

#include "menu/menu.h"

namespace kirva_desktop_lib::menu {

namespace shell = appshell::menu;

appshell::Result<std::optional<std::string>> find_submenu(const shell::Menu& menu,
                                                          std::string_view title) {
  appshell::Result<std::vector<shell::MenuItem>> items = shell::items(menu);
  if (!items) return items.error();
  for (const shell::MenuItem& item : *items) {
    if (item.kind != shell::ItemKind::submenu) continue;
    appshell::Result<std::string> text = shell::submenu_text(menu, item.id);
    if (!text) return text.error();
    if (*text == title) return std::optional<std::string>(item.id);
  }
  return std::optional<std::string>();
}

appshell::Status rename_submenu(shell::Menu& menu, std::string_view id, std::string text) {
  std::optional<shell::MenuItem> item = shell::find_item(menu, id);
  if (!item || item->kind != shell::ItemKind::submenu) return {};
  return shell::set_submenu_text(menu, id, std::move(text));
}

const MenuEntry& menu_entry(std::string_view section, std::string_view id) {
  for (const MenuSection& candidate : kMenuSections) {
    if (candidate.title != section) continue;
    for (const MenuEntry& entry : candidate.items)
      if (entry.id == id) return entry;
  }
  appshell::fatal(std::string(section) + "/" + std::string(id));
}

std::span<const MenuEntry> section_entries(std::string_view section) {
  for (const MenuSection& candidate : kMenuSections)
    if (candidate.title == section) return candidate.items;
  appshell::fatal(std::string(section));
}

appshell::Result<shell::MenuItem> make_menu_item(const appshell::AppHandle&,
                                                 const MenuEntry& entry) {
  return shell::make_text_item(std::string(entry.id), std::string(entry.label), true,
                               entry.accelerator);
}

appshell::Result<shell::MenuItem> build_navigation_submenu(const appshell::AppHandle& app) {
  std::vector<shell::MenuItem> items;
  for (const MenuEntry& entry : section_entries("Navigation")) {
    appshell::Result<shell::MenuItem> item = make_menu_item(app, entry);
    if (!item) return item.error();
    items.push_back(std::move(item).value());
  }
  return shell::make_submenu("Navigation", true, std::move(items));
}

std::optional<std::size_t> window_submenu_index(const std::vector<shell::MenuItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].id == shell::kWindowSubmenuId) return i;
  return std::nullopt;
}

namespace {

// Makes the items of a section's entries in table order and inserts each, as soon as it is made,
// into the submenu `parent` from `position` on.
appshell::Status insert_section(const appshell::AppHandle& app, shell::Menu& menu,
                                std::string_view parent, std::size_t position,
                                std::string_view section) {
  for (const MenuEntry& entry : section_entries(section)) {
    auto item = make_menu_item(app, entry);
    if (!item) return item.error();
    appshell::Status inserted = shell::insert(menu, parent, position++, std::move(item).value());
    if (!inserted) return inserted;
  }
  return {};
}

// The standard submenus found by their English titles: File removed, Edit and View renamed.
appshell::Status remove_file_and_rename_standard(shell::Menu& menu) {
  auto file = find_submenu(menu, "File");
  if (!file) return file.error();
  if (*file) {
    if (appshell::Status removed = shell::remove(menu, **file); !removed) return removed;
  }
  for (auto [title, french] : {std::pair{"Edit", "Édition"}, std::pair{"View", "Affichage"}}) {
    auto found = find_submenu(menu, title);
    if (!found) return found.error();
    if (!*found) continue;
    if (appshell::Status renamed = shell::set_submenu_text(menu, **found, french); !renamed)
      return renamed;
  }
  return {};
}

// The "Affichage" section's items ("Recharger") first in the submenu of that title, which the
// renaming of View gave it.
appshell::Status add_view_items(const appshell::AppHandle& app, shell::Menu& menu) {
  auto view = find_submenu(menu, "Affichage");
  if (!view) return view.error();
  if (!*view) return {};
  return insert_section(app, menu, **view, 0, "Affichage");
}

// The "Navigation" submenu just before the Window submenu, or last without one.
appshell::Status add_navigation(const appshell::AppHandle& app, shell::Menu& menu) {
  auto navigation = build_navigation_submenu(app);
  if (!navigation) return navigation.error();
  auto items = shell::items(menu);
  if (!items) return items.error();
  if (std::optional<std::size_t> at = window_submenu_index(*items))
    return shell::insert(menu, {}, *at, std::move(navigation).value());
  return shell::append(menu, {}, std::move(navigation).value());
}

// The "Aide" section's items ("KIRVA sur le web") at the end of the Help submenu, found by its
// fixed id.
appshell::Status add_help_items(const appshell::AppHandle& app, shell::Menu& menu) {
  std::optional<shell::MenuItem> help = shell::find_item(menu, shell::kHelpSubmenuId);
  if (!help || help->kind != shell::ItemKind::submenu) return {};
  auto items = shell::items(menu, shell::kHelpSubmenuId);
  if (!items) return items.error();
  return insert_section(app, menu, shell::kHelpSubmenuId, items->size(), "Aide");
}

// The "KIRVA" section's items just before the application submenu's last item (Quit in the
// standard menu), or first when that submenu is empty.
appshell::Status add_application_items(const appshell::AppHandle& app, shell::Menu& menu) {
  auto application = find_submenu(menu, "KIRVA");
  if (!application) return application.error();
  if (!*application) return {};
  auto items = shell::items(menu, **application);
  if (!items) return items.error();
  std::size_t position = items->empty() ? 0 : items->size() - 1;
  return insert_section(app, menu, **application, position, "KIRVA");
}

}  // namespace

// Reshapes in this order, because later changes find submenus by the texts earlier ones gave:
// File removed and Edit, View renamed by their English titles; Window and Help renamed by their
// fixed ids; then the system's own items added. The first error of a shell operation ends the
// building at once.
appshell::Status reshape_standard_menu(const appshell::AppHandle& app, shell::Menu& menu) {
  const std::function<appshell::Status()> steps[] = {
      [&] { return remove_file_and_rename_standard(menu); },
      [&] { return rename_submenu(menu, shell::kWindowSubmenuId, "Fenêtre"); },
      [&] { return rename_submenu(menu, shell::kHelpSubmenuId, "Aide"); },
      [&] { return add_view_items(app, menu); },
      [&] { return add_navigation(app, menu); },
      [&] { return add_help_items(app, menu); },
      [&] { return add_application_items(app, menu); },
  };
  for (const auto& step : steps)
    if (appshell::Status done = step(); !done) return done;
  return {};
}

appshell::Status build_menu_bar(const appshell::AppHandle& app) {
  appshell::Result<shell::Menu> made = shell::standard_menu(app);
  if (!made) return made.error();
  shell::Menu menu = std::move(made).value();
  if (appshell::Status reshaped = reshape_standard_menu(app, menu); !reshaped) return reshaped;
  return shell::set_menu_bar(app, std::move(menu));
}

}  // namespace kirva_desktop_lib::menu
