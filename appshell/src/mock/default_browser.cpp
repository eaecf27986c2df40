// The mock's "default browser": records the addresses it is asked to open. Like the real
// default handler it belongs to the process, not to one application.
#include <optional>
#include <string>
#include <vector>

#include "appshell/testing/mock.h"
#include "core/backend.h"

namespace appshell {
namespace {

struct DefaultBrowser {
  std::vector<std::string> opened;
  std::optional<Error> next_failure;
};

DefaultBrowser& default_browser() {
  static DefaultBrowser browser;
  return browser;
}

}  // namespace

Status backend::open_uri(std::string_view uri) {
  DefaultBrowser& browser = default_browser();
  if (browser.next_failure) {
    Error error = std::move(*browser.next_failure);
    browser.next_failure.reset();
    return error;
  }
  browser.opened.emplace_back(uri);
  return {};
}

const std::vector<std::string>& mock::opened_uris() {
  return default_browser().opened;
}

void mock::clear_opened_uris() {
  default_browser().opened.clear();
}

void mock::fail_next_open_uri(Error error) {
  default_browser().next_failure = std::move(error);
}

}  // namespace appshell
