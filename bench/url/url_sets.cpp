#include "url_sets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using urlkit::Url;

const std::vector<std::string> kTypicalAddresses = {
    "https://www.kirva.example/explore/events?x=1#top",
    "https://www.kirva.example/auth/login",
    "https://kirva.example/",
    "https://www.kirva.example/u/alice/posts/12345?ref=feed&page=2",
    "http://127.0.0.1:18473/journal.html",
    "appshell://localhost/journal.html",
    "appshell-ipc://localhost/debug_log",
    "kirva-desktop://open/event/42",
};

std::vector<UrlCase> typical_cases() {
  std::vector<UrlCase> cases;
  for (const auto& address : kTypicalAddresses) cases.push_back({address, std::nullopt});
  return cases;
}

// urltestdata.json's inputs; entries whose base does not parse are left out.
std::vector<UrlCase> wpt_cases() {
  std::ifstream file(URLKIT_WPT_DIR "/urltestdata.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const auto data = nlohmann::json::parse(text.str(), nullptr, false);
  std::vector<UrlCase> cases;
  if (data.is_discarded()) return cases;
  for (const auto& entry : data) {
    if (!entry.is_object()) continue;
    UrlCase c{entry["input"], std::nullopt};
    if (!entry["base"].is_null()) {
      c.base = Url::parse(entry["base"].get<std::string>());
      if (!c.base) continue;
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

// One address per line, every line kept as it is (an empty line is an empty input).
std::vector<UrlCase> doc_cases() {
  std::ifstream file(URLKIT_BENCH_DATA_DIR "/doc-urls.txt", std::ios::binary);
  std::vector<UrlCase> cases;
  for (std::string line; std::getline(file, line);) cases.push_back({line, std::nullopt});
  return cases;
}

}  // namespace

const std::vector<std::string>& url_set_names() {
  static const std::vector<std::string> names = {"wpt", "typical", "docs"};
  return names;
}

UrlSet load_url_set(const std::string& name) {
  if (name == "typical") return {name, typical_cases()};
  if (name == "wpt") return {name, wpt_cases()};
  if (name == "docs") return {name, doc_cases()};
  return {name, {}};
}
