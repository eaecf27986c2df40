// The menu as plain values, and the operations that edit it. Submenus are addressed by id, so
// a caller keeps no pointer into a menu that later changes.
#include <atomic>
#include <string>
#include <utility>

#include "appshell/menu.h"
#include "menu/menu_ids.h"

namespace appshell::menu {

// The counter is process-wide and atomic, so ids stay distinct across threads; the first is
// "__appshell_item_1".
std::string generated_id() {
  static std::atomic<uint64_t> next{1};
  return "__appshell_item_" + std::to_string(next++);
}

namespace {

// Searches depth first: an item is checked before its children, and the first match in that order
// wins.
MenuItem* find_in(std::vector<MenuItem>& items, std::string_view id) {
  for (MenuItem& item : items) {
    if (item.id == id) return &item;
    if (MenuItem* inside = find_in(item.items, id)) return inside;
  }
  return nullptr;
}

// Runs the mutable search on the same vector and returns its result as const, so both overloads
// find the same item.
const MenuItem* find_in(const std::vector<MenuItem>& items, std::string_view id) {
  return find_in(const_cast<std::vector<MenuItem>&>(items), id);
}

Error no_item(std::string_view id) {
  return make_error(ErrorKind::not_found, "no menu item with id \"" + std::string(id) + "\"");
}

Error not_a_submenu(std::string_view id) {
  return make_error(ErrorKind::invalid_argument,
                    "the menu item \"" + std::string(id) + "\" is not a submenu");
}

// The item list of the menu (empty parent) or of the submenu with that id.
Result<std::vector<MenuItem>*> children_of(Menu& menu, std::string_view parent) {
  // An empty parent names the top level. Any other id must name an item of kind submenu, even one
  // with no children yet.
  if (parent.empty()) return &menu.items;
  MenuItem* item = find_in(menu.items, parent);
  if (!item) return no_item(parent);
  if (item->kind != ItemKind::submenu) return not_a_submenu(parent);
  return &item->items;
}

// The first id of `item` or of an item inside it that the menu holds already.
const std::string* taken_id(const Menu& menu, const MenuItem& item) {
  // Checks the item's own id first, then each descendant in turn, so the first clash reported is
  // the outermost one.
  if (find_in(menu.items, item.id)) return &item.id;
  for (const MenuItem& inside : item.items)
    if (const std::string* taken = taken_id(menu, inside)) return taken;
  return nullptr;
}

bool remove_from(std::vector<MenuItem>& items, std::string_view id) {
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->id == id) {
      // Returning right after the erase keeps the loop from touching the invalidated iterator.
      // Only the first item with that id is removed, together with everything inside it.
      items.erase(it);
      return true;
    }
    if (remove_from(it->items, id)) return true;
  }
  return false;
}

}  // namespace

Result<MenuItem> make_text_item(std::string id, std::string text, bool enabled,
                                std::optional<std::string_view> accelerator) {
  // Only text items take an id from the caller; submenus and separators get a generated one.
  if (id.empty()) return make_error(ErrorKind::invalid_argument, "a menu item needs an id");
  MenuItem item;
  item.kind = ItemKind::text;
  item.id = std::move(id);
  item.text = std::move(text);
  item.enabled = enabled;
  if (accelerator) item.accelerator = parse_accelerator(*accelerator);
  return item;
}

Result<MenuItem> make_submenu(std::string text, bool enabled, std::vector<MenuItem> items) {
  MenuItem submenu;
  submenu.kind = ItemKind::submenu;
  submenu.id = generated_id();
  submenu.text = std::move(text);
  submenu.enabled = enabled;
  submenu.items = std::move(items);
  return submenu;
}

MenuItem make_separator() {
  MenuItem separator;
  separator.kind = ItemKind::separator;
  separator.id = generated_id();
  return separator;
}

// Returns a copy of the list, so edits to the result do not reach the menu.
Result<std::vector<MenuItem>> items(const Menu& menu, std::string_view parent) {
  Result<std::vector<MenuItem>*> children = children_of(const_cast<Menu&>(menu), parent);
  if (!children) return children.error();
  return **children;
}

std::optional<MenuItem> find_item(const Menu& menu, std::string_view id) {
  if (const MenuItem* item = find_in(menu.items, id)) return *item;
  return std::nullopt;
}

Result<std::string> submenu_text(const Menu& menu, std::string_view id) {
  const MenuItem* item = find_in(menu.items, id);
  if (!item) return no_item(id);
  if (item->kind != ItemKind::submenu) return not_a_submenu(id);
  return item->text;
}

Status set_submenu_text(Menu& menu, std::string_view id, std::string text) {
  MenuItem* item = find_in(menu.items, id);
  if (!item) return no_item(id);
  if (item->kind != ItemKind::submenu) return not_a_submenu(id);
  item->text = std::move(text);
  return {};
}

Status remove(Menu& menu, std::string_view id) {
  if (!remove_from(menu.items, id)) return no_item(id);
  return {};
}

Status insert(Menu& menu, std::string_view parent, std::size_t position, MenuItem item) {
  // Duplicates are checked before the parent is looked up, so an item whose id clashes fails with
  // duplicate even when the parent is also missing. The check covers the whole menu, not just the
  // target list.
  if (const std::string* taken = taken_id(menu, item))
    return make_error(ErrorKind::duplicate, "the menu has an item with id \"" + *taken + "\"");
  Result<std::vector<MenuItem>*> children = children_of(menu, parent);
  if (!children) return children.error();
  std::vector<MenuItem>& list = **children;
  // A position equal to the list size appends: in a list of 3 items, positions 0 to 3 are accepted
  // and 4 fails.
  if (position > list.size())
    return make_error(ErrorKind::invalid_argument, "position " + std::to_string(position) +
                                                       " is past the end of a menu of " +
                                                       std::to_string(list.size()) + " items");
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  return {};
}

Status prepend(Menu& menu, std::string_view parent, MenuItem item) {
  return insert(menu, parent, 0, std::move(item));
}

Status append(Menu& menu, std::string_view parent, MenuItem item) {
  // The parent is resolved here only to learn its size; insert then resolves it again and runs the
  // duplicate check.
  Result<std::vector<MenuItem>*> children = children_of(menu, parent);
  if (!children) return children.error();
  return insert(menu, parent, (*children)->size(), std::move(item));
}

}  // namespace appshell::menu
