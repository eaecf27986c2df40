// Build tool: turns config/app.json into a constant record of plain rows (C++ code) from which
// the application fills its configuration record, so it reads no configuration file.
// "${KIRVA_WEB_ORIGIN}" and "${KIRVA_IDENTIFIER}" in texts are replaced by the build's values.
// Usage: gen-context OUTPUT.cpp CONFIG.json WEB_ORIGIN IDENTIFIER
#include <nlohmann/json.hpp>

#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generated_code.h"

using codegen::Failure;
using codegen::string_literal;
using nlohmann::json;

namespace {

std::string web_origin, identifier;

std::string substitute(std::string text) {
  const std::pair<std::string, std::string> vars[] = {{"${KIRVA_WEB_ORIGIN}", web_origin},
                                                      {"${KIRVA_IDENTIFIER}", identifier}};
  for (const auto& [name, value] : vars)
    for (size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, name.size(), value);
  return text;
}

std::string text_of(const json& value, const std::string& what) {
  if (!value.is_string()) throw Failure{what + " must be a text"};
  return string_literal(substitute(value.get<std::string>()));
}

std::string number_of(const json& value, const std::string& what) {
  if (!value.is_number()) throw Failure{what + " must be a number"};
  return value.dump();
}

std::string bool_of(const json& value, const std::string& what) {
  if (!value.is_boolean()) throw Failure{what + " must be true or false"};
  return value.get<bool>() ? "true" : "false";
}

// Where a window option goes in the generated window row: one of the row's option arrays (by the
// kind of field it sets) or one of its own members.
enum class Slot {
  texts,
  optional_texts,
  numbers,
  optional_numbers,
  flags,
  optional_flags,
  start,
  theme,
  title_bar_style,
  background_color
};
constexpr size_t kOptionArrays = 6;  // the first slots: arrays of {field, value} rows

struct Emitted {
  Slot slot;
  std::string code;  // an array element, or a member initialiser
};
using Emitter = std::function<Emitted(const json&)>;

// Window options: JSON key → its slot and value in the window row.
const std::map<std::string, Emitter>& window_options() {
  static const std::map<std::string, Emitter> table = [] {
    std::map<std::string, Emitter> t;
    auto field = [](const char* name) { return std::string("&appshell::WindowConfig::") + name; };
    auto text = [&t, field](const char* key, const char* name, Slot slot) {
      t[key] = [key, name, slot, field](const json& v) {
        return Emitted{slot, "{" + field(name) + ", " + text_of(v, key) + "}"};
      };
    };
    auto number = [&t, field](const char* key, const char* name, Slot slot) {
      t[key] = [key, name, slot, field](const json& v) {
        return Emitted{slot, "{" + field(name) + ", " + number_of(v, key) + "}"};
      };
    };
    auto flag = [&t, field](const char* key, const char* name, Slot slot) {
      t[key] = [key, name, slot, field](const json& v) {
        return Emitted{slot, "{" + field(name) + ", " + bool_of(v, key) + "}"};
      };
    };
    text("label", "label", Slot::texts);
    text("title", "title", Slot::texts);
    for (const auto& [key, name] :
         std::map<const char*, const char*>{{"userAgent", "user_agent"},
                                            {"windowClassname", "window_classname"},
                                            {"tabbingIdentifier", "tabbing_identifier"},
                                            {"additionalBrowserArgs", "additional_browser_args"},
                                            {"parent", "parent"},
                                            {"proxyUrl", "proxy_url"},
                                            {"dataDirectory", "data_directory"},
                                            {"dataStoreIdentifier", "data_store_identifier"}})
      text(key, name, Slot::optional_texts);
    number("width", "width", Slot::numbers);
    number("height", "height", Slot::numbers);
    for (const auto& [key, name] : std::map<const char*, const char*>{{"minWidth", "min_width"},
                                                                      {"minHeight", "min_height"},
                                                                      {"maxWidth", "max_width"},
                                                                      {"maxHeight", "max_height"},
                                                                      {"x", "x"},
                                                                      {"y", "y"}})
      number(key, name, Slot::optional_numbers);
    for (const auto& [key, name] : std::map<const char*, const char*>{
             {"create", "create"},
             {"dragDropEnabled", "drag_drop_enabled"},
             {"center", "center"},
             {"preventOverflow", "prevent_overflow"},
             {"resizable", "resizable"},
             {"maximizable", "maximizable"},
             {"minimizable", "minimizable"},
             {"closable", "closable"},
             {"fullscreen", "fullscreen"},
             {"focus", "focus"},
             {"focusable", "focusable"},
             {"transparent", "transparent"},
             {"maximized", "maximized"},
             {"visible", "visible"},
             {"decorations", "decorations"},
             {"alwaysOnBottom", "always_on_bottom"},
             {"alwaysOnTop", "always_on_top"},
             {"visibleOnAllWorkspaces", "visible_on_all_workspaces"},
             {"contentProtected", "content_protected"},
             {"skipTaskbar", "skip_taskbar"},
             {"hiddenTitle", "hidden_title"},
             {"acceptFirstMouse", "accept_first_mouse"},
             {"shadow", "shadow"},
             {"zoomHotkeysEnabled", "zoom_hotkeys_enabled"},
             {"browserExtensionsEnabled", "browser_extensions_enabled"},
             {"useHttpsScheme", "use_https_scheme"},
             {"javascriptDisabled", "javascript_disabled"},
             {"allowLinkPreview", "allow_link_preview"},
             {"disableInputAccessoryView", "disable_input_accessory_view"},
             {"incognito", "incognito"},
             {"generalAutofillEnabled", "general_autofill_enabled"},
             {"limitNavigationsToAppBoundDomains", "limit_navigations_to_app_bound_domains"},
             {"noRedirectionBitmap", "no_redirection_bitmap"}})
      flag(key, name, Slot::flags);
    flag("devtools", "devtools", Slot::optional_flags);
    flag("backgroundThrottling", "background_throttling", Slot::optional_flags);
    t["url"] = [](const json& v) {
      std::string url = substitute(v.is_string() ? v.get<std::string>() : "");
      if (url.find("://") != std::string::npos)
        return Emitted{Slot::start, "WindowRow::Start::address, " + string_literal(url)};
      return Emitted{Slot::start, "WindowRow::Start::local_page, " + string_literal(url)};
    };
    t["theme"] = [](const json& v) {
      std::string theme = v.is_string() ? v.get<std::string>() : "";
      if (theme != "dark" && theme != "light") throw Failure{"theme must be dark or light"};
      return Emitted{Slot::theme, "appshell::Theme::" + theme};
    };
    t["titleBarStyle"] = [](const json& v) {
      std::string style = v.is_string() ? v.get<std::string>() : "";
      if (style != "visible" && style != "transparent" && style != "overlay")
        throw Failure{"titleBarStyle must be visible, transparent or overlay"};
      return Emitted{Slot::title_bar_style, "appshell::TitleBarStyle::" + style};
    };
    t["backgroundColor"] = [](const json& v) {
      if (!v.is_array() || v.size() != 4) throw Failure{"backgroundColor must be [r, g, b, a]"};
      std::string code = "appshell::Color{";
      for (size_t i = 0; i < 4; ++i) code += (i ? ", " : "") + number_of(v[i], "backgroundColor");
      return Emitted{Slot::background_color, code + "}"};
    };
    return t;
  }();
  return table;
}

// Writes the option arrays of window `index` and returns the window row's initialiser.
std::string emit_window(std::ostream& out, const json& window, size_t index) {
  static const char* const kArrayTypes[kOptionArrays] = {
      "WindowOption<std::string, std::string_view>",
      "WindowOption<std::optional<std::string>, std::string_view>",
      "WindowOption<double>",
      "WindowOption<std::optional<double>, double>",
      "WindowOption<bool>",
      "WindowOption<std::optional<bool>, bool>"};
  std::vector<std::string> arrays[kOptionArrays];
  std::map<Slot, std::string> members;
  for (const auto& [key, value] : window.items()) {
    auto option = window_options().find(key);
    if (option == window_options().end()) throw Failure{"unknown window option " + key};
    Emitted emitted = option->second(value);
    if (static_cast<size_t>(emitted.slot) < kOptionArrays)
      arrays[static_cast<size_t>(emitted.slot)].push_back(std::move(emitted.code));
    else
      members[emitted.slot] = std::move(emitted.code);
  }
  std::string row = "{";
  for (size_t slot = 0; slot < kOptionArrays; ++slot) {
    if (arrays[slot].empty()) {
      row += "{}, ";
      continue;
    }
    const std::string name = "kWindow" + std::to_string(index) + "Options" + std::to_string(slot);
    out << "constexpr " << kArrayTypes[slot] << " " << name << "[] = {\n";
    for (const std::string& element : arrays[slot]) out << "    " << element << ",\n";
    out << "};\n";
    row += name + ", ";
  }
  auto member = [&members](Slot slot, const char* absent) {
    auto found = members.find(slot);
    return found == members.end() ? std::string(absent) : found->second;
  };
  return row + member(Slot::start, "WindowRow::Start::unset, {}") + ", " +
         member(Slot::theme, "std::nullopt") + ", " +
         member(Slot::title_bar_style, "std::nullopt") + ", " +
         member(Slot::background_color, "std::nullopt") + "}";
}

// A constant array of rows named `name`, or nothing when there are none; returns the span's
// initialiser.
std::string row_array(std::ostream& out, const char* type, const std::string& name,
                      const std::vector<std::string>& rows) {
  if (rows.empty()) return "{}";
  out << "constexpr " << type << " " << name << "[] = {\n";
  for (const std::string& row : rows) out << "    " << row << ",\n";
  out << "};\n";
  return name;
}

std::string semver(const std::string& version) {
  unsigned long parts[3];
  char rest;
  if (std::sscanf(version.c_str(), "%lu.%lu.%lu%c", &parts[0], &parts[1], &parts[2], &rest) != 3)
    throw Failure{"version must be MAJOR.MINOR.PATCH"};
  return std::to_string(parts[0]) + ", " + std::to_string(parts[1]) + ", " +
         std::to_string(parts[2]);
}

void emit(std::ostream& out, const json& config) {
  out << "// Generated by gen-context from config/app.json. Do not edit.\n"
         "#include \"context/generated.h\"\n\n"
         "namespace kirva_desktop_lib::context {\n\n"
         "const std::string_view kServiceOrigin = "
      << string_literal(web_origin) << ";\n\nnamespace {\n\n";

  std::vector<std::string> windows;
  for (const json& window : config.at("windows"))
    windows.push_back(emit_window(out, window, windows.size()));
  const std::string window_rows = row_array(out, "WindowRow", "kWindows", windows);

  const json& security = config.at("security");
  for (const char* key : {"csp", "devCsp"})
    if (!security.at(key).is_null())
      throw Failure{std::string("security.") + key + " must be null"};
  std::vector<std::string> headers;
  for (const auto& [name, value] : security.at("headers").items())
    headers.push_back("{" + string_literal(name) + ", " + text_of(value, name) + "}");
  const std::string header_rows = row_array(out, "NamedText", "kSecurityHeaders", headers);

  const json& bundle = config.at("bundle");
  std::vector<std::string> icons;
  for (const json& icon : bundle.at("icons")) icons.push_back(text_of(icon, "icon"));
  const std::string icon_rows = row_array(out, "std::string_view", "kIcons", icons);

  std::vector<std::string> plugins;
  for (const auto& [name, value] : config.at("plugins").items())
    plugins.push_back("{" + string_literal(name) + ", " + string_literal(value.dump()) + "}");
  const std::string plugin_rows = row_array(out, "NamedText", "kPlugins", plugins);

  const json& dmg = bundle.at("dmg");
  const json& package = config.at("package");
  out << "\n}  // namespace\n\nextern const GeneratedRecord kGeneratedRecord = {\n"
      << "    " << text_of(config.at("productName"), "productName") << ",\n"
      << "    " << text_of(config.at("version"), "version") << ",\n"
      << "    " << text_of(config.at("identifier"), "identifier") << ",\n"
      << "    " << window_rows << ",\n"
      << "    " << header_rows << ",\n"
      << "    " << text_of(bundle.at("frontendDist"), "frontendDist") << ",\n"
      << "    " << icon_rows << ",\n"
      << "    " << text_of(bundle.at("macosMinimumSystemVersion"), "macosMinimumSystemVersion")
      << ",\n"
      << "    " << number_of(dmg.at("windowWidth"), "dmg") << ", "
      << number_of(dmg.at("windowHeight"), "dmg") << ", "
      << number_of(dmg.at("appPosition").at(0), "dmg") << ", "
      << number_of(dmg.at("appPosition").at(1), "dmg") << ", "
      << number_of(dmg.at("applicationsFolderPosition").at(0), "dmg") << ", "
      << number_of(dmg.at("applicationsFolderPosition").at(1), "dmg") << ",\n"
      << "    " << text_of(bundle.at("rpmRelease"), "rpmRelease") << ",\n"
      << "    " << text_of(bundle.at("iosMinimumSystemVersion"), "iosMinimumSystemVersion") << ",\n"
      << "    " << plugin_rows << ",\n"
      << "    " << semver(config.at("version").get<std::string>()) << ",\n"
      << "    " << text_of(package.at("authors"), "authors") << ",\n"
      << "    " << text_of(package.at("description"), "description") << ",\n"
      << "    " << text_of(package.at("name"), "name") << ",\n"
      << "};\n\n}  // namespace kirva_desktop_lib::context\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: gen-context OUTPUT.cpp CONFIG.json WEB_ORIGIN IDENTIFIER\n";
    return 2;
  }
  web_origin = argv[3];
  identifier = argv[4];
  while (!web_origin.empty() && web_origin.back() == '/') web_origin.pop_back();
  return codegen::write_generated("gen-context", argv[1], [&] {
    std::ostringstream code;
    emit(code, json::parse(codegen::read_file(argv[2])));
    return code.str();
  });
}
