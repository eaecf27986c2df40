// libFuzzer target for the command bridge: one page command with an arbitrary window label,
// caller origin, command text, key and argument bytes goes through the whole check and
// dispatch (the system's access rules, facilities and journal handler) on the mock backend.
//
// Input: five fields separated by line feeds: label, origin, command, key, arguments. A key
// field of exactly "K" stands for this launch's key. Arguments that parse as JSON are sent as
// JSON (read by the bridge's reader, which must read exactly as the JSON library does once lone
// surrogates are replaced), anything else as raw bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "bridge/json_arguments.h"
#include "context/context.h"
#include "context/embedded_pages.h"
#include "lib/lib.h"

namespace {

appshell::App& app() {
  static appshell::App* instance = [] {
    auto built =
        kirva_desktop_lib::assemble_app().build(kirva_desktop_lib::context::build_embedded_context(
            kirva_desktop_lib::context::embedded_pages()));
    auto* made = new appshell::App(std::move(built).value());
    made->run([](appshell::AppHandle&, const appshell::RunEvent&) {});
    (void)appshell::WebviewWindowBuilder(made->handle(), "journal",
                                         appshell::WebviewUrl::app("journal.html"))
        .build();
    return made;
  }();
  return *instance;
}

std::string_view next_field(std::string_view& rest) {
  size_t end = rest.find('\n');
  std::string_view field = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view label = next_field(rest);
  std::string_view origin = next_field(rest);
  std::string_view command = next_field(rest);
  std::string_view key = next_field(rest);
  appshell::AppHandle handle = app().handle();
  std::string real_key = appshell::mock::bridge_key(handle);
  if (key == "K") key = real_key;

  nlohmann::json read = appshell::parse_json_arguments(rest);
  // The bridge's reader of arguments stands in for the JSON library's: both read the same,
  // lone surrogates apart (the reader takes them as U+FFFD).
  nlohmann::json library =
      nlohmann::json::parse(appshell::replace_lone_surrogates(rest), nullptr, false);
  if (read.is_discarded() != library.is_discarded()) __builtin_trap();
  if (!library.is_discarded() && read.dump() != library.dump()) __builtin_trap();
  appshell::InvokeBody body;
  if (read.is_discarded())
    body = appshell::mock::raw_args(std::string(rest));
  else
    body.json = appshell::JsonValue(std::move(read));

  appshell::mock::IpcAnswer answer =
      appshell::mock::fire_ipc(handle, label, origin, command, key, std::move(body));
  // A call without this launch's key is never answered.
  if (key != real_key && answer.answered) __builtin_trap();
  appshell::mock::clear_opened_uris();
  return 0;
}
