// The deep link facility: addresses opened with the application become the event
// "deep-link://new-url" and the current addresses.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appshell/facilities.h"
#include "facilities/facility_commands.h"

namespace appshell::deep_link {

std::optional<std::vector<urlkit::Url>> DeepLink::get_current() const {
  return current_;
}

uint64_t DeepLink::on_open_url(EventListener listener) const {
  std::optional<AppHandle> app = app_.lock();
  return app ? app->listen(std::string(kNewUrlEvent), std::move(listener)) : 0;
}

void DeepLink::deliver(const std::vector<std::string>& texts) {
  std::vector<urlkit::Url> urls;
  nlohmann::json payload = nlohmann::json::array();
  for (const std::string& text : texts) {
    std::optional<urlkit::Url> url = urlkit::Url::parse(text);
    if (!url) continue;
    payload.push_back(std::string(url->href()));
    urls.push_back(std::move(*url));
  }
  // Compact, non-ASCII written as is; a byte sequence that is not UTF-8 is replaced rather
  // than stopping the delivery.
  std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (std::optional<AppHandle> app = app_.lock()) app->emit(kNewUrlEvent, text);
  current_ = std::move(urls);
}

namespace {

// The current addresses as a JSON array of strings, or null before the first delivery.
void get_current_command(CommandCall& call) {
  DeepLink* deep_link = call.app.try_state<DeepLink>();
  std::optional<std::vector<urlkit::Url>> current =
      deep_link ? deep_link->get_current() : std::nullopt;
  if (!current) return reply(call, nullptr);
  nlohmann::json list = nlohmann::json::array();
  for (const urlkit::Url& url : *current) list.push_back(std::string(url.href()));
  reply(call, list);
}

constexpr CommandEntry kCommands[] = {
    {"get_current", get_current_command},
};

}  // namespace

Facility init() {
  Facility facility;
  facility.name = "deep-link";
  facility.on_command = [](CommandCall& call) { return serve_from_table(kCommands, call); };
  facility.on_setup = [](AppHandle& app) { app.manage(std::make_shared<DeepLink>(app)); };
  facility.on_open_urls = [](AppHandle& app, const std::vector<std::string>& urls) {
    if (DeepLink* deep_link = app.try_state<DeepLink>()) deep_link->deliver(urls);
  };
  return facility;
}

}  // namespace appshell::deep_link
