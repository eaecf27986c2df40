// The exported argument readers: the value read, or the rejection's exact text, naming the
// command as the page's call names it (without its facility).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appshell/arguments.h"
#include "test_support.h"

namespace appshell {
namespace {

// The value read, as text, or nothing when the reader rejected the call.
using Reader = std::function<std::optional<std::string>(const CommandCall&)>;

// Returns the string reader's optional as it is; on rejection, the text goes to the responder
// instead.
Reader string_arg(const char* name) {
  return [name](const CommandCall& call) { return arg_string(call, name); };
}
// The u64 is turned into decimal text, so 18446744073709551615 can be compared exactly.
Reader u64_arg(const char* name) {
  return [name](const CommandCall& call) -> std::optional<std::string> {
    std::optional<uint64_t> value = arg_u64(call, name);
    if (!value) return std::nullopt;
    return std::to_string(*value);
  };
}
// The double is written through the JSON library, so -1.5 becomes "-1.5".
Reader number_arg(const char* name) {
  return [name](const CommandCall& call) -> std::optional<std::string> {
    std::optional<double> value = arg_number(call, name);
    if (!value) return std::nullopt;
    return nlohmann::json(*value).dump();
  };
}
// `failed` starts true, so a value counts only when the reader clears it. A value left out or null
// is reported as "(left out)", which separates it from a rejection.
Reader optional_string_arg(const char* name) {
  return [name](const CommandCall& call) -> std::optional<std::string> {
    bool failed = true;
    std::optional<std::string> value = arg_optional_string(call, name, failed);
    if (failed) return std::nullopt;
    return value.value_or("(left out)");
  };
}

// A single row: the call's command, its JSON body or a bytes payload, the reader, and the text
// expected from it.
struct Case {
  const char* command;
  std::optional<std::string> json;  // nothing: a bytes payload
  Reader read;
  std::string expected;  // the value read, or the rejection
};

// The command name in the expected text drops the facility prefix before "|". For example,
// "plugin:path|extname" is named `extname`.
TEST(ArgumentReaders, ReadTheValueOrRejectWithTheReason) {
  const std::string path = "invalid args `path` for command `extname`: ";
  const std::string with = "invalid args `with` for command `open_url`: ";
  const std::vector<Case> cases = {
      {"plugin:path|extname", R"({"path":"a.txt"})", string_arg("path"), "a.txt"},
      {"plugin:path|extname", R"({"path":5})", string_arg("path"),
       path + "invalid type: integer `5`, expected a string"},
      {"plugin:path|extname", R"({"path":["a"]})", string_arg("path"),
       path + "invalid type: sequence, expected a string"},
      {"plugin:path|extname", R"({"Path":"a"})", string_arg("path"),
       path + "command extname missing required key path"},
      {"plugin:path|extname", std::nullopt, string_arg("path"),
       path +
           "command extname expected a value for key path but the IPC call used a bytes payload"},
      {"plugin:window|monitor_from_point", R"({"x":-1.5})", number_arg("x"), "-1.5"},
      {"plugin:window|monitor_from_point", R"({"x":"1"})", number_arg("x"),
       "invalid args `x` for command `monitor_from_point`: invalid type: string \"1\", expected a "
       "number"},
      {"own_command", R"({"n":18446744073709551615})", u64_arg("n"), "18446744073709551615"},
      {"own_command", R"({"n":"\u0001\t"})", u64_arg("n"),
       "invalid args `n` for command `own_command`: invalid type: string \"\\u{1}\\t\", expected "
       "u64"},
      {"plugin:opener|open_url", R"({"with":"firefox"})", optional_string_arg("with"), "firefox"},
      {"plugin:opener|open_url", R"({"with":null})", optional_string_arg("with"), "(left out)"},
      {"plugin:opener|open_url", R"({})", optional_string_arg("with"), "(left out)"},
      {"plugin:opener|open_url", R"([])", optional_string_arg("with"), "(left out)"},
      {"plugin:opener|open_url", std::nullopt, optional_string_arg("with"), "(left out)"},
      {"plugin:opener|open_url", R"({"with":false})", optional_string_arg("with"),
       with + "invalid type: boolean `false`, expected a string"},
  };
  // A single built app serves every case, since each call carries its own handle, body and
  // responder.
  Builder builder;
  App app = testing::build(builder);
  for (const Case& c : cases) {
    std::optional<std::string> rejection;
    // Both labels are "main" and the other fields are left empty. The responder records a
    // rejection and asserts it is never a success.
    CommandCall call{app.handle(),
                     c.command,
                     "main",
                     "main",
                     {},
                     {},
                     {},
                     Responder([&](bool ok, std::string text) {
                       EXPECT_FALSE(ok);
                       rejection = std::move(text);
                     })};
    // A bytes payload sets `raw` with a single byte, so readers find no JSON to read and reject
    // with the bytes-payload text, unless the argument is optional.
    if (c.json) {
      call.body.json = JsonValue::parse(*c.json);
    } else {
      call.body.raw = true;
      call.body.raw_bytes = "\x01";
    }
    std::optional<std::string> value = c.read(call);
    SCOPED_TRACE(std::string(c.command) + " " + c.json.value_or("(bytes)"));
    // Exactly one of the two must appear: a value read, or a rejection sent through the responder,
    // never both and never neither.
    EXPECT_NE(value.has_value(), rejection.has_value());
    EXPECT_EQ(value ? *value : rejection.value_or(""), c.expected);
  }
}

}  // namespace
}  // namespace appshell
