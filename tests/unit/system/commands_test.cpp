/*
 * These tests call the journal's command handlers directly, past the bridge's access checks.
 * invoke builds a command call as if from window main, with a JSON body or a raw bytes body,
 * passes it to handle_command and captures whatever the responder is given. CommandsTest builds
 * the assembled app for its Journal state, and DebugReadReply drives read_entries_json on a bare
 * Journal. Together they pin the exact replies for logging, reading and clearing, the escaping of
 * details, argument errors, bytes payloads, names the handlers leave alone and an app with no
 * Journal state.
 */
#include "journal/commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "appshell/app.h"
#include "lib/lib.h"
#include "test_context.h"

namespace kirva_desktop_lib::journal {
namespace {

// answered stays false unless the responder ran; ok and text are what the responder was given.
struct Answer {
  bool answered = false, ok = false;
  std::string text;
};

// Calls the handler as the shell does after the access check; `args` is JSON text, or raw bytes
// when `raw` is set.
Answer invoke(appshell::AppHandle& app, const std::string& command, const std::string& args,
              bool raw = false, bool* served = nullptr) {
  Answer answer;
  appshell::CommandCall c{app,
                          command,
                          "main",
                          "main",
                          {},
                          {},
                          {},
                          appshell::Responder([&answer](bool ok, std::string text) {
                            // The responder overwrites answer, so answered turns true once the
                            // handler responds.
                            answer = Answer{true, ok, std::move(text)};
                          })};
  c.body.raw = raw;
  if (raw)
    c.body.raw_bytes = args;
  else
    c.body.json = appshell::JsonValue(nlohmann::json::parse(args));
  // handle_command reports whether it serves the name; a caller that passes served receives that
  // flag.
  bool result = handle_command(c);
  if (served) *served = result;
  return answer;
}

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.emplace(std::move(assemble_app().build(testing::service_context())).value());
  }
  Journal& journal() { return app_->handle().state<Journal>(); }
  Answer call(const std::string& command, const std::string& args, bool raw = false,
              bool* served = nullptr) {
    // invoke takes the handle by non-const reference, so the handle is held in a local first.
    appshell::AppHandle handle = app_->handle();
    return invoke(handle, command, args, raw, served);
  }

  std::optional<appshell::App> app_;
};

TEST_F(CommandsTest, LogReadAndClearWorkTogether) {
  // The value after code= is masked: the read reply below shows it as three U+2022 bullets up to
  // the &. The extra key in the next call is ignored.
  EXPECT_EQ(call("debug_log", R"({"kind":"console","detail":"boom code=x&y"})").text, "null");
  EXPECT_EQ(call("debug_log", R"({"kind":"http","detail":"404 /a","extra":1})").text, "null");
  EXPECT_EQ(call("debug_read", R"({"after":0})").text,
            "[{\"seq\":1,\"kind\":\"console\",\"detail\":\"boom code=\u2022\u2022\u2022&y\"},"
            "{\"seq\":2,\"kind\":\"http\",\"detail\":\"404 /a\"}]");
  EXPECT_EQ(call("debug_read", R"({"after":1})").text,
            "[{\"seq\":2,\"kind\":\"http\",\"detail\":\"404 /a\"}]");
  EXPECT_EQ(call("debug_read", R"({"after":2})").text, "[]");
  // after set to the largest u64 gives an empty list, not an error.
  EXPECT_EQ(call("debug_read", R"({"after":18446744073709551615})").text, "[]");

  // debug_clear accepts any arguments and ignores them.
  Answer cleared = call("debug_clear", R"({"anything":[1,2]})");
  EXPECT_TRUE(cleared.ok);
  EXPECT_EQ(cleared.text, "null");
  EXPECT_EQ(call("debug_read", R"({"after":0})").text, "[]");
  // Clearing empties the list but keeps the sequence counter, so the next entry is 3, not 1.
  call("debug_log", R"({"kind":"k","detail":"d"})");
  EXPECT_EQ(call("debug_read", R"({"after":0})").text,
            "[{\"seq\":3,\"kind\":\"k\",\"detail\":\"d\"}]");
}

TEST_F(CommandsTest, ReadEscapesOnlyQuoteBackslashAndControlCharacters) {
  call("debug_log",
       R"({"kind":"page","detail":"q\" b\\ t\t n\n r\r f\f b\b u\u0001 \u001f / \u007f é"})");
  EXPECT_EQ(call("debug_read", R"({"after":0})").text,
            "[{\"seq\":1,\"kind\":\"page\",\"detail\":\"q\\\" b\\\\ t\\t n\\n r\\r f\\f b\\b "
            "u\\u0001 \\u001f / \x7f \u00e9\"}]");
}

// The reply writer skips plain text 16 bytes at a time: every byte that needs an escape, and a
// few that do not, at every place in and around such a block, written as a JSON writer of
// the same rules would (nlohmann escapes exactly these bytes, in the same forms).
TEST(DebugReadReply, EscapesEveryByteWhereverItFalls) {
  // Each string is placed at 30 offsets and again 21 bytes further on, so it falls at every
  // position of a 16-byte block and across block edges. 13 strings times 30 offsets make 390
  // entries, which the journal keeps in full.
  const std::vector<std::string> bytes = {"\"",   "\\",   "\b",   "\t", "\n",     "\f",    "\r",
                                          "\x01", "\x1f", "\x7f", "/",  "\u00e9", "\u2022"};
  Journal journal;
  nlohmann::ordered_json expected = nlohmann::ordered_json::array();
  for (const std::string& byte : bytes) {
    for (std::size_t offset = 0; offset < 30; ++offset) {  // 390 entries: all kept
      std::string detail = std::string(offset, 'a') + byte + std::string(20, 'b') + byte;
      // The kind is the same string, so both fields go through the escaping.
      journal.append(byte, detail);
      expected.push_back({{"seq", journal.last_seq()}, {"kind", byte}, {"detail", detail}});
    }
  }
  // ordered_json keeps seq, kind and detail in insertion order, so its dump must equal the reply
  // byte for byte.
  EXPECT_EQ(read_entries_json(journal, 0), expected.dump());
  // Reading after the last seq gives an empty array.
  EXPECT_EQ(read_entries_json(journal, journal.last_seq()), "[]");
}

TEST_F(CommandsTest, RejectsBadArgumentsWithTheReaderReasonAndStoresNothing) {
  struct Case {
    const char* command;
    const char* args;
    const char* rejection;
  };
  // The reader checks kind before detail and treats an array body as missing every key. A number
  // past the u64 range is reported as the floating point value the reader made of it, and integral
  // floats such as 2.0 are refused too.
  const Case cases[] = {
      {"debug_log", R"({})",
       "invalid args `kind` for command `debug_log`: command debug_log missing required key kind"},
      {"debug_log", R"({"kind":"k"})",
       "invalid args `detail` for command `debug_log`: command debug_log missing required key "
       "detail"},
      {"debug_log", R"([1])",
       "invalid args `kind` for command `debug_log`: command debug_log missing required key kind"},
      {"debug_log", R"({"kind":"k","detail":5})",
       "invalid args `detail` for command `debug_log`: invalid type: integer `5`, expected a "
       "string"},
      {"debug_log", R"({"kind":-1,"detail":"d"})",
       "invalid args `kind` for command `debug_log`: invalid type: integer `-1`, expected a "
       "string"},
      {"debug_log", R"({"kind":null,"detail":"d"})",
       "invalid args `kind` for command `debug_log`: invalid type: null, expected a string"},
      {"debug_log", R"({"kind":true,"detail":"d"})",
       "invalid args `kind` for command `debug_log`: invalid type: boolean `true`, expected a "
       "string"},
      {"debug_log", R"({"kind":[],"detail":"d"})",
       "invalid args `kind` for command `debug_log`: invalid type: sequence, expected a string"},
      {"debug_log", R"({"kind":{},"detail":"d"})",
       "invalid args `kind` for command `debug_log`: invalid type: map, expected a string"},
      {"debug_read", R"({"after":1.5})",
       "invalid args `after` for command `debug_read`: invalid type: floating point `1.5`, "
       "expected u64"},
      {"debug_read", R"({"after":2.0})",
       "invalid args `after` for command `debug_read`: invalid type: floating point `2.0`, "
       "expected u64"},
      {"debug_read", R"({"after":18446744073709551616})",
       "invalid args `after` for command `debug_read`: invalid type: floating point "
       "`18446744073709552000.0`, expected u64"},
      {"debug_read", R"({"after":-1})",
       "invalid args `after` for command `debug_read`: invalid value: integer `-1`, expected u64"},
      {"debug_read", R"({"after":"3"})",
       "invalid args `after` for command `debug_read`: invalid type: string \"3\", expected u64"},
      {"debug_read", R"({"after":"a\"b\\c\nd"})",
       "invalid args `after` for command `debug_read`: invalid type: string \"a\\\"b\\\\c\\nd\", "
       "expected u64"},
  };
  for (const Case& c : cases) {
    Answer answer = call(c.command, c.args);
    EXPECT_TRUE(answer.answered) << c.args;
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_EQ(answer.text, c.rejection) << c.args;
  }
  // No rejected debug_log stored anything.
  EXPECT_EQ(journal().last_seq(), 0u);
}

TEST_F(CommandsTest, RejectsABytesPayload) {
  Answer answer = call("debug_log", "\x01\x02", /*raw=*/true);
  // A bytes body has no keys, so debug_log fails on kind, its first key.
  EXPECT_EQ(answer.text,
            "invalid args `kind` for command `debug_log`: command debug_log expected a value for "
            "key kind but the IPC call used a bytes payload");
  // debug_clear reads no arguments, so it succeeds even with a bytes body.
  EXPECT_EQ(call("debug_clear", "\x01", /*raw=*/true).text, "null");
}

TEST_F(CommandsTest, AcceptsMinusZeroAsZero) {
  call("debug_log", R"({"kind":"k","detail":"d"})");
  // -0 is taken as 0 and returns the first entry.
  EXPECT_EQ(call("debug_read", R"({"after":-0})").text,
            "[{\"seq\":1,\"kind\":\"k\",\"detail\":\"d\"}]");
}

TEST_F(CommandsTest, LeavesOtherNamesToTheShell) {
  // Names that differ by case or suffix, a plugin command and the empty name are not served:
  // handle_command returns false and gives no answer, leaving them to the shell.
  for (const char* name : {"Debug_log", "debug_logs", "plugin:app|version", ""}) {
    // It starts true, so a false afterwards shows that handle_command set it.
    bool served = true;
    Answer answer = call(name, "{}", false, &served);
    EXPECT_FALSE(served) << name;
    EXPECT_FALSE(answer.answered) << name;
  }
}

TEST(Commands, WithoutAJournalTheCallIsRejected) {
  // A plain Builder manages no Journal, so debug_read's state lookup fails and the reply is the
  // shell's state error.
  appshell::App bare = std::move(appshell::Builder().build(testing::service_context())).value();
  appshell::AppHandle handle = bare.handle();
  Answer answer = invoke(handle, "debug_read", R"({"after":0})");
  EXPECT_EQ(answer.text,
            "state not managed for field `journal` on command `debug_read`. You must call "
            "`.manage()` before using this command");
}

}  // namespace
}  // namespace kirva_desktop_lib::journal
