// Build tool: turns config/app.json into C++ code that fills the configuration record, so the
// running application reads no configuration file. "${KIRVA_WEB_ORIGIN}" and
// "${KIRVA_IDENTIFIER}" in texts are replaced by the build's values.
// Usage: gen-context OUTPUT.cpp CONFIG.json WEB_ORIGIN IDENTIFIER
#include <nlohmann/json.hpp>

#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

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

using Emitter = std::function<std::string(const json&)>;

// Window options: JSON key → code that sets the field of `w`.
const std::map<std::string, Emitter>& window_options() {
  static const std::map<std::string, Emitter> table = [] {
    std::map<std::string, Emitter> t;
    auto text = [&t](const char* key, const char* field) {
      t[key] = [key, field](const json& v) {
        return std::string("w.") + field + " = std::string(" + text_of(v, key) + ");";
      };
    };
    auto number = [&t](const char* key, const char* field) {
      t[key] = [key, field](const json& v) {
        return std::string("w.") + field + " = " + number_of(v, key) + ";";
      };
    };
    auto flag = [&t](const char* key, const char* field) {
      t[key] = [key, field](const json& v) {
        return std::string("w.") + field + " = " + bool_of(v, key) + ";";
      };
    };
    text("label", "label");
    text("title", "title");
    text("userAgent", "user_agent");
    text("windowClassname", "window_classname");
    text("tabbingIdentifier", "tabbing_identifier");
    text("additionalBrowserArgs", "additional_browser_args");
    text("parent", "parent");
    text("proxyUrl", "proxy_url");
    text("dataDirectory", "data_directory");
    text("dataStoreIdentifier", "data_store_identifier");
    for (const auto& [key, field] : std::map<const char*, const char*>{{"width", "width"},
                                                                       {"height", "height"},
                                                                       {"minWidth", "min_width"},
                                                                       {"minHeight", "min_height"},
                                                                       {"maxWidth", "max_width"},
                                                                       {"maxHeight", "max_height"},
                                                                       {"x", "x"},
                                                                       {"y", "y"}})
      number(key, field);
    for (const auto& [key, field] : std::map<const char*, const char*>{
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
             {"devtools", "devtools"},
             {"backgroundThrottling", "background_throttling"},
             {"javascriptDisabled", "javascript_disabled"},
             {"allowLinkPreview", "allow_link_preview"},
             {"disableInputAccessoryView", "disable_input_accessory_view"},
             {"incognito", "incognito"},
             {"generalAutofillEnabled", "general_autofill_enabled"},
             {"limitNavigationsToAppBoundDomains", "limit_navigations_to_app_bound_domains"},
             {"noRedirectionBitmap", "no_redirection_bitmap"}})
      flag(key, field);
    t["url"] = [](const json& v) {
      std::string url = substitute(v.is_string() ? v.get<std::string>() : "");
      if (url.find("://") != std::string::npos)
        return "w.url = appshell::WebviewUrl::external(parse_built_in_url(" + string_literal(url) +
               "));";
      return "w.url = appshell::WebviewUrl::app(" + string_literal(url) + ");";
    };
    t["theme"] = [](const json& v) {
      std::string theme = v.is_string() ? v.get<std::string>() : "";
      if (theme != "dark" && theme != "light") throw Failure{"theme must be dark or light"};
      return "w.theme = appshell::Theme::" + theme + ";";
    };
    t["titleBarStyle"] = [](const json& v) {
      std::string style = v.is_string() ? v.get<std::string>() : "";
      if (style != "visible" && style != "transparent" && style != "overlay")
        throw Failure{"titleBarStyle must be visible, transparent or overlay"};
      return "w.title_bar_style = appshell::TitleBarStyle::" + style + ";";
    };
    t["backgroundColor"] = [](const json& v) {
      if (!v.is_array() || v.size() != 4) throw Failure{"backgroundColor must be [r, g, b, a]"};
      std::string code = "w.background_color = appshell::Color{";
      for (size_t i = 0; i < 4; ++i) code += (i ? ", " : "") + number_of(v[i], "backgroundColor");
      return code + "};";
    };
    return t;
  }();
  return table;
}

void emit_window(std::ostream& out, const json& window) {
  out << "  {\n    appshell::WindowConfig w;\n";
  for (const auto& [key, value] : window.items()) {
    auto option = window_options().find(key);
    if (option == window_options().end()) throw Failure{"unknown window option " + key};
    out << "    " << option->second(value) << "\n";
  }
  out << "    c.windows.push_back(std::move(w));\n  }\n";
}

void emit_semver(std::ostream& out, const std::string& version) {
  unsigned long parts[3];
  char rest;
  if (std::sscanf(version.c_str(), "%lu.%lu.%lu%c", &parts[0], &parts[1], &parts[2], &rest) != 3)
    throw Failure{"version must be MAJOR.MINOR.PATCH"};
  out << "  c.package_info.version = appshell::SemVer{" << parts[0] << ", " << parts[1] << ", "
      << parts[2] << ", {}, {}};\n";
}

void emit(std::ostream& out, const json& config) {
  out << "// Generated by gen-context from config/app.json. Do not edit.\n"
         "#include \"context/generated.h\"\n\n"
         "namespace kirva_desktop_lib::context {\n\n"
         "const std::string_view kServiceOrigin = "
      << string_literal(web_origin)
      << ";\n\n"
         "void fill_generated(appshell::Context& c) {\n";
  out << "  c.product_name = " << text_of(config.at("productName"), "productName") << ";\n";
  out << "  c.version = " << text_of(config.at("version"), "version") << ";\n";
  out << "  c.identifier = " << text_of(config.at("identifier"), "identifier") << ";\n";
  for (const json& window : config.at("windows")) emit_window(out, window);

  const json& security = config.at("security");
  for (const char* key : {"csp", "devCsp"})
    if (!security.at(key).is_null())
      throw Failure{std::string("security.") + key + " must be null"};
  for (const auto& [name, value] : security.at("headers").items())
    out << "  c.security.headers[" << string_literal(name) << "] = " << text_of(value, name)
        << ";\n";

  const json& bundle = config.at("bundle");
  out << "  c.bundle.frontend_dist = " << text_of(bundle.at("frontendDist"), "frontendDist")
      << ";\n";
  for (const json& icon : bundle.at("icons"))
    out << "  c.bundle.icons.push_back(" << text_of(icon, "icon") << ");\n";
  out << "  c.bundle.macos_minimum_system_version = "
      << text_of(bundle.at("macosMinimumSystemVersion"), "macosMinimumSystemVersion") << ";\n";
  const json& dmg = bundle.at("dmg");
  out << "  c.bundle.dmg = appshell::DmgLayout{" << number_of(dmg.at("windowWidth"), "dmg") << ", "
      << number_of(dmg.at("windowHeight"), "dmg") << ", "
      << number_of(dmg.at("appPosition").at(0), "dmg") << ", "
      << number_of(dmg.at("appPosition").at(1), "dmg") << ", "
      << number_of(dmg.at("applicationsFolderPosition").at(0), "dmg") << ", "
      << number_of(dmg.at("applicationsFolderPosition").at(1), "dmg") << ", std::nullopt};\n";
  out << "  c.bundle.rpm_release = " << text_of(bundle.at("rpmRelease"), "rpmRelease") << ";\n";
  out << "  c.bundle.ios_minimum_system_version = "
      << text_of(bundle.at("iosMinimumSystemVersion"), "iosMinimumSystemVersion") << ";\n";

  for (const auto& [name, value] : config.at("plugins").items())
    out << "  c.facility_settings[" << string_literal(name) << "] = appshell::JsonValue::parse("
        << string_literal(value.dump()) << ");\n";

  const json& package = config.at("package");
  out << "  c.package_info.name = " << text_of(config.at("productName"), "productName") << ";\n";
  emit_semver(out, config.at("version").get<std::string>());
  out << "  c.package_info.authors = " << text_of(package.at("authors"), "authors") << ";\n";
  out << "  c.package_info.description = " << text_of(package.at("description"), "description")
      << ";\n";
  out << "  c.package_info.crate_name = " << text_of(package.at("name"), "name") << ";\n";
  out << "}\n\n}  // namespace kirva_desktop_lib::context\n";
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
