// The browser opener facility: opens addresses with the user's default handler, adds the
// link-click script to every page, and serves the pages' open_url and reveal_item_in_dir
// within its scope.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "appshell/facilities.h"
#include "core/backend.h"
#include "facilities/facility_commands.h"
#include "facilities/opener_scope.h"
#include "scripts/opener_link_click_js.h"
#include "urlkit/url.h"

namespace appshell::opener {
namespace {

constexpr std::string_view kBrowserSchemes[] = {"http", "https", "mailto", "tel"};

void open_url_command(CommandCall& call) {
  std::optional<std::string> url = arg_string(call, "url");
  if (!url) return;
  bool failed = false;
  std::optional<std::string> with = arg_optional_string(call, "with", failed);
  if (failed) return;
  ScopeRules scope = opener_scope(call.app.config().access_rules, call.grants);
  if (!opener_scope_allows(scope, *url, with))
    return call.responder.reject(opener_refusal(*url, with));
  Opener* opener = call.app.try_state<Opener>();
  if (!opener) return call.responder.reject("the opener is not set up");
  reply_status(call, opener->open_url(*url, with));
}

// A file: address for an absolute path, every byte but the unreserved ones and "/" escaped.
std::string file_address(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      address += static_cast<char>(c);
    } else {
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 15];
    }
  }
  return address;
}

// Shows the folders that hold the items: each item's folder opens with the user's file
// manager (the default handler of its file: address).
void reveal_item_in_dir_command(CommandCall& call) {
  std::optional<nlohmann::json> paths = arg_value(call, "paths");
  if (!paths) return;
  if (!paths->is_array() || paths->empty())
    return reject_arg(call, "paths", "invalid type, expected a non-empty sequence of strings");
  std::vector<std::filesystem::path> folders;
  for (const nlohmann::json& item : *paths) {
    if (!item.is_string())
      return reject_arg(call, "paths", "invalid type, expected a non-empty sequence of strings");
    std::filesystem::path path(item.get<std::string>());
    std::error_code error;
    if (!path.is_absolute() || !std::filesystem::exists(path, error))
      return call.responder.reject("path does not exist: " + path.string());
    folders.push_back(path.parent_path());
  }
  Status status;
  for (const std::filesystem::path& folder : folders) {
    status = backend::open_uri(file_address(folder.string()));
    if (!status) break;
  }
  reply_status(call, status);
}

constexpr CommandEntry kCommands[] = {
    {"open_url", open_url_command},
    {"reveal_item_in_dir", reveal_item_in_dir_command},
};

}  // namespace

Status Opener::open_url(std::string_view url, std::optional<std::string_view> with) const {
  // Only the default handler is reachable through the backend.
  if (with) return make_error(ErrorKind::invalid_argument, "opening with a named application");
  // The desktop's default handler would open anything it has a handler for: a file a page
  // just had written, a network share, a made-up scheme. Web, mail and phone addresses are
  // all the browser is there for; the checked serialisation is what the desktop gets.
  std::optional<urlkit::Url> parsed = urlkit::Url::parse(url);
  if (!parsed)
    return make_error(ErrorKind::invalid_argument, "not an address: " + std::string(url));
  if (std::ranges::find(kBrowserSchemes, parsed->scheme()) == std::end(kBrowserSchemes))
    return make_error(ErrorKind::invalid_argument,
                      "not a web, mail or phone address: " + std::string(parsed->href()));
  // A bare origin keeps its written form: serialising only adds the path "/", and the two
  // name the same page (the application's "on the web" item opens its origin so).
  std::string href(parsed->href());
  if (href.size() == url.size() + 1 && href.starts_with(url) && href.back() == '/')
    return backend::open_uri(url);
  return backend::open_uri(href);
}

Facility init() {
  Facility facility;
  facility.name = "opener";
  facility.page_script = std::string(kOpenerLinkClickScript);
  facility.on_setup = [](AppHandle& app) { app.manage(std::make_shared<Opener>()); };
  facility.on_command = [](CommandCall& call) { return serve_from_table(kCommands, call); };
  return facility;
}

}  // namespace appshell::opener
