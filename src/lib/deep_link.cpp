#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "journal/kinds.h"
#include "lib/lib.h"

namespace kirva_desktop_lib {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A JSON array of strings that all parse as URLs; nothing otherwise. The JSON reader would
// skip a leading byte-order mark, which is not JSON text: such a payload is refused.
std::optional<std::vector<urlkit::Url>> parse_payload(std::string_view payload) {
  if (payload.starts_with(kByteOrderMark)) return std::nullopt;
  nlohmann::json array = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!array.is_array()) return std::nullopt;
  std::vector<urlkit::Url> urls;
  urls.reserve(array.size());
  // One bad item refuses the whole payload, so none of its links is handled.
  for (const nlohmann::json& item : array) {
    if (!item.is_string()) return std::nullopt;
    std::optional<urlkit::Url> url = urlkit::Url::parse(item.get_ref<const std::string&>());
    if (!url) return std::nullopt;
    urls.push_back(*std::move(url));
  }
  return urls;
}

bool is_sign_in_callback(const urlkit::Url& url) {
  return url.scheme() == "kirva-desktop" && url.has_host() && url.hostname() == "auth" &&
         url.pathname() == "/callback" && has_code_param(url.query().value_or(""));
}

}  // namespace

void on_deep_link_event(const appshell::AppHandle& app, std::string_view payload) {
  if (auto urls = parse_payload(payload))
    for (const urlkit::Url& url : *urls) handle_deep_link(app, url);
}

void handle_deep_link(const appshell::AppHandle& app, const urlkit::Url& url) {
  record(app, journal::kKindLink, url.href());
  urlkit::Url origin = site_origin(app);
  if (!is_sign_in_callback(url)) return;

  urlkit::Url target_base = origin;
  target_base.set_pathname("/auth/callback");
  target_base.set_search("");
  target_base.set_hash("");
  std::string target_text(target_base.href());
  // The link's query goes on unchanged, so the site receives the same code and any other
  // parameters.
  target_text += '?';
  target_text += url.query().value_or("");
  std::optional<urlkit::Url> target = urlkit::Url::parse(target_text);
  if (!target) return;

  auto main = app.get_webview_window(kMainLabel);
  if (!main) return;
  (void)main->navigate(*target);
  (void)main->show();
  (void)main->set_focus();
}

bool has_code_param(std::string_view query) {
  for (const auto& [name, value] : urlkit::parse_form_urlencoded(query))
    if (name == "code" && !value.empty()) return true;
  return false;
}

}  // namespace kirva_desktop_lib
