// The menu bar of every window: the shell's menu model rendered as a GMenu on the
// GtkApplication, each text item bound to an action of the application ("app.menu-item-N")
// with its accelerator. Standard items act here; the application's own items are reported to
// the core with their id.
#include <string>
#include <utility>
#include <vector>

#include "core/core_events.h"
#include "native.h"

namespace appshell::backend {
namespace {

using menu::StandardAction;

// What choosing one text item does.
struct ItemBinding {
  NativeApp* app = nullptr;
  std::string id;
  StandardAction action = StandardAction::none;
  AboutInfo about;
};

// The action names of the menu bar in place, kept on the GtkApplication so that the next
// menu bar can take them away.
constexpr const char* kActionNamesKey = "appshell-menu-actions";

void free_binding(gpointer binding, GClosure*) {
  const std::unique_ptr<ItemBinding> freed(static_cast<ItemBinding*>(binding));
}

void free_action_names(gpointer names) {
  const std::unique_ptr<std::vector<std::string>> freed(
      static_cast<std::vector<std::string>*>(names));
}

NativeWindow* focused_window(NativeApp& app) {
  GtkWindow* active = gtk_application_get_active_window(app.application.get());
  for (auto& window : app.windows)
    if (window->window == active) return window.get();
  return nullptr;
}

// The editing commands WebKit runs on the focused webview's page.
const char* editing_command(StandardAction action) {
  switch (action) {
    case StandardAction::undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case StandardAction::redo:
      return WEBKIT_EDITING_COMMAND_REDO;
    case StandardAction::cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case StandardAction::copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case StandardAction::paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case StandardAction::select_all:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default:
      return nullptr;
  }
}

void toggle_full_screen(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  bool full = gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_FULLSCREEN);
  if (full)
    gtk_window_unfullscreen(window);
  else
    gtk_window_fullscreen(window);
}

void toggle_maximized(GtkWindow* window) {
  if (gtk_window_is_maximized(window))
    gtk_window_unmaximize(window);
  else
    gtk_window_maximize(window);
}

// The application's window icon is its logo.
void show_about(NativeWindow* parent, const AboutInfo& about) {
  GtkWindow* window = parent ? parent->window : nullptr;
  GdkPixbuf* logo = window ? gtk_window_get_icon(window) : nullptr;
  gtk_show_about_dialog(window, "program-name", about.name.c_str(), "version",
                        about.version.c_str(), logo ? "logo" : nullptr, logo, nullptr);
}

// Services and Hide Others have nothing to act on here; Hide iconifies every window.
void perform_standard(NativeApp& app, const ItemBinding& binding) {
  NativeWindow* focused = focused_window(app);
  if (const char* command = editing_command(binding.action)) {
    if (focused) webkit_web_view_execute_editing_command(focused->webview, command);
    return;
  }
  switch (binding.action) {
    case StandardAction::about:
      return show_about(focused, binding.about);
    case StandardAction::hide:
      for (auto& window : app.windows) gtk_window_iconify(window->window);
      return;
    case StandardAction::quit:
      return core_quit_requested(app.core);
    case StandardAction::toggle_full_screen:
      if (focused) toggle_full_screen(focused->window);
      return;
    case StandardAction::minimize:
      if (focused) gtk_window_iconify(focused->window);
      return;
    case StandardAction::zoom:
      if (focused) toggle_maximized(focused->window);
      return;
    case StandardAction::close_window:
      if (focused) gtk_window_close(focused->window);
      return;
    default:
      return;
  }
}

void on_item_activate(GSimpleAction*, GVariant*, ItemBinding* binding) {
  if (binding->action != StandardAction::none) return perform_standard(*binding->app, *binding);
  std::string id = binding->id;
  core_menu_event(binding->app->core, id);
}

// The text as GTK shows it: "&" marks the mnemonic, which GTK marks with "_".
std::string gtk_label(std::string_view text) {
  std::string label;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      label += '&';
      ++i;
    } else if (text[i] == '&') {
      label += '_';
    } else if (text[i] == '_') {
      label += "__";
    } else {
      label += text[i];
    }
  }
  return label;
}

std::string gtk_accelerator(const menu::Accelerator& accelerator) {
  std::string text;
  if (accelerator.modifiers & menu::kPrimary) text += "<Primary>";
  if (accelerator.modifiers & menu::kShift) text += "<Shift>";
  if (accelerator.modifiers & menu::kAlt) text += "<Alt>";
  if (accelerator.key == "[") return text + "bracketleft";
  if (accelerator.key == "]") return text + "bracketright";
  if (accelerator.key.size() == 1) return text + g_ascii_tolower(accelerator.key[0]);
  return text + accelerator.key;
}

struct Renderer {
  NativeApp& app;
  const AboutInfo& about;
  std::vector<std::string>& action_names;

  std::string bind(const menu::MenuItem& item) {
    std::string name = "menu-item-" + std::to_string(action_names.size() + 1);
    auto action = GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(name.c_str(), nullptr));
    g_simple_action_set_enabled(action.get(), item.enabled);
    auto* binding =
        std::make_unique<ItemBinding>(ItemBinding{&app, item.id, item.action, about}).release();
    g_signal_connect_data(action.get(), "activate", G_CALLBACK(on_item_activate), binding,
                          free_binding, GConnectFlags{});
    g_action_map_add_action(G_ACTION_MAP(app.application.get()), G_ACTION(action.get()));
    action_names.push_back(name);
    std::string detailed = "app." + name;
    if (item.accelerator) {
      std::string accel = gtk_accelerator(*item.accelerator);
      const char* list[] = {accel.c_str(), nullptr};
      gtk_application_set_accels_for_action(app.application.get(), detailed.c_str(), list);
    }
    return detailed;
  }

  void add(GMenu* section, const menu::MenuItem& item) {
    std::string label = gtk_label(item.text);
    if (item.kind == menu::ItemKind::submenu) {
      GObjectPtr<GMenu> submenu = render(item.items);
      g_menu_append_submenu(section, label.c_str(), G_MENU_MODEL(submenu.get()));
    } else if (item.kind == menu::ItemKind::text) {
      g_menu_append(section, label.c_str(), bind(item).c_str());
    }
  }

  // A submenu's items: each run between separators is a section, which GTK draws with a
  // separator line between them.
  GObjectPtr<GMenu> render(const std::vector<menu::MenuItem>& items) {
    auto menu = GObjectPtr<GMenu>::adopt(g_menu_new());
    auto section = GObjectPtr<GMenu>::adopt(g_menu_new());
    auto flush = [&] {
      if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0)
        g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
      section = GObjectPtr<GMenu>::adopt(g_menu_new());
    };
    for (const menu::MenuItem& item : items) {
      if (item.kind == menu::ItemKind::separator)
        flush();
      else
        add(section.get(), item);
    }
    flush();
    return menu;
  }
};

}  // namespace

// Each action's handler is disconnected before the action leaves the map, since whoever still
// holds the action could activate it; disconnecting frees the item's binding.
void remove_menu_actions(NativeApp& app) {
  GtkApplication* application = app.application.get();
  auto* names = static_cast<std::vector<std::string>*>(
      g_object_get_data(G_OBJECT(application), kActionNamesKey));
  if (!names) return;
  for (const std::string& name : *names) {
    std::string detailed = "app." + name;
    const char* none[] = {nullptr};
    gtk_application_set_accels_for_action(application, detailed.c_str(), none);
    GAction* action = g_action_map_lookup_action(G_ACTION_MAP(application), name.c_str());
    if (action)
      g_signal_handlers_disconnect_matched(action, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                           reinterpret_cast<gpointer>(on_item_activate), nullptr);
    g_action_map_remove_action(G_ACTION_MAP(application), name.c_str());
  }
  names->clear();
}

// The backend interface takes the menu by value because the mock backend keeps it; this one
// only reads it.
Status app_set_menu_bar(NativeApp* app,
                        menu::Menu menu,  // NOLINT(performance-unnecessary-value-param)
                        const AboutInfo& about) {
  GtkApplication* application = app->application.get();
  remove_menu_actions(*app);
  auto owned_names = std::make_unique<std::vector<std::string>>();
  std::vector<std::string>& names = *owned_names;
  g_object_set_data_full(G_OBJECT(application), kActionNamesKey, owned_names.release(),
                         free_action_names);

  Renderer renderer{*app, about, names};
  auto bar = GObjectPtr<GMenu>::adopt(g_menu_new());
  for (const menu::MenuItem& item : menu.items) renderer.add(bar.get(), item);
  gtk_application_set_menubar(application, G_MENU_MODEL(bar.get()));
  return {};
}

}  // namespace appshell::backend
