// The window size and position file's text: the exact layout written, the two forms read,
// and texts that yield no records at all.
#include <gtest/gtest.h>

#include <string>

#include "facilities/window_state/window_state_file.h"
#include "test_support.h"

namespace appshell::window_state {
namespace {

using testing::record;

TEST(WindowStateFile, EmptyCacheIsTwoBraces) {
  // An empty cache encodes as "{}" on one line, unlike the indented layout used when there are
  // records.
  EXPECT_EQ(encode_window_state({}), "{}");
}

TEST(WindowStateFile, OneRecordInItsExactLayout) {
  // record() takes width, height, x, y, prev_x, prev_y; the remaining flags keep their defaults of
  // maximized false, visible true and decorated true, as the expected text shows.
  WindowRecord main = record(1280, 800, -10, 24, 3, 4);
  main.fullscreen = true;
  // Keys always come in the order width, height, x, y, prev_x, prev_y, maximized, visible,
  // decorated, fullscreen, each level indented two spaces, with no newline after the final brace.
  EXPECT_EQ(encode_window_state({{"main", main}}),
            "{\n"
            "  \"main\": {\n"
            "    \"width\": 1280,\n"
            "    \"height\": 800,\n"
            "    \"x\": -10,\n"
            "    \"y\": 24,\n"
            "    \"prev_x\": 3,\n"
            "    \"prev_y\": 4,\n"
            "    \"maximized\": false,\n"
            "    \"visible\": true,\n"
            "    \"decorated\": true,\n"
            "    \"fullscreen\": true\n"
            "  }\n"
            "}");
}

TEST(WindowStateFile, TwoRecordsSeparatedByACommaAndLabelsEscaped) {
  // -2147483647 - 1 keeps the minimum int32 an int expression, since the literal 2147483648 alone
  // does not fit in int. The width is the largest uint32, so both ends of the ranges are written.
  std::string text = encode_window_state(
      {{"main", record(1, 2, 3, 4)}, {"jo\"ur\u00e9", record(4294967295u, 0, -2147483647 - 1, 0)}});
  // The record given second comes out first ("j" sorts before "m"), and only the quote in its
  // label is escaped; the é is written as raw UTF-8 bytes.
  EXPECT_EQ(text,
            "{\n"
            "  \"jo\\\"ur\u00e9\": {\n"
            "    \"width\": 4294967295,\n"
            "    \"height\": 0,\n"
            "    \"x\": -2147483648,\n"
            "    \"y\": 0,\n"
            "    \"prev_x\": 0,\n"
            "    \"prev_y\": 0,\n"
            "    \"maximized\": false,\n"
            "    \"visible\": true,\n"
            "    \"decorated\": true,\n"
            "    \"fullscreen\": false\n"
            "  },\n"
            "  \"main\": {\n"
            "    \"width\": 1,\n"
            "    \"height\": 2,\n"
            "    \"x\": 3,\n"
            "    \"y\": 4,\n"
            "    \"prev_x\": 0,\n"
            "    \"prev_y\": 0,\n"
            "    \"maximized\": false,\n"
            "    \"visible\": true,\n"
            "    \"decorated\": true,\n"
            "    \"fullscreen\": false\n"
            "  }\n"
            "}");
  // What is written reads back as it was.
  std::optional<WindowStateCache> read = decode_window_state(text);
  // The written text decodes back to equal records, including the escaped label and the extreme
  // values.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 2u);
  EXPECT_EQ(read->at("jo\"ur\u00e9"), record(4294967295u, 0, -2147483647 - 1, 0));
}

TEST(WindowStateFile, ReadsObjectsInAnyKeyOrderAndArraysOfTenValues) {
  // The object form takes keys in any order and skips unknown ones with any value; the array form
  // takes exactly ten values in the written key order. For journal that gives width 900, height
  // 600, x 1930, y 40, prev 10,11, and fullscreen true.
  std::optional<WindowStateCache> read = decode_window_state(R"({
    "main": {"fullscreen": false, "y": 20, "x": -5, "prev_y": 2, "prev_x": 1, "height": 700,
             "width": 1100, "maximized": true, "visible": false, "decorated": false,
             "comment": "other keys are skipped", "extra": [1, {"a": null}]},
    "journal": [900, 600, 1930, 40, 10, 11, false, true, true, true]
  })");
  ASSERT_TRUE(read);
  WindowRecord main = record(1100, 700, -5, 20, 1, 2);
  main.maximized = true;
  main.visible = false;
  main.decorated = false;
  WindowRecord journal = record(900, 600, 1930, 40, 10, 11);
  journal.fullscreen = true;
  EXPECT_EQ(*read, (WindowStateCache{{"main", main}, {"journal", journal}}));
  // An empty object decodes to an empty cache, which differs from a failed decode's nullopt.
  EXPECT_EQ(decode_window_state("{}"), WindowStateCache{});
}

TEST(WindowStateFile, AnyPartThatFailsToDecodeYieldsNoRecordsAtAll) {
  // This good record is checked first, so each text below fails only because of its own defect.
  const std::string good = R"([1, 2, 3, 4, 5, 6, false, true, true, false])";
  // Decoding is all or nothing: one bad record discards a good one beside it. Widths and heights
  // must fit uint32 and positions int32; a string, 1.5, null or true where a number goes is
  // refused, as is 0 where a truth value goes.
  const char* texts[] = {
      "",
      "not json",
      "{\"main\": [1, 2, 3, 4, 5, 6, false, true, true, false]",  // cut short
      "[]",
      "null",
      // A record without prev_y, next to a good one.
      R"({"journal": [1, 2, 3, 4, 5, 6, false, true, true, false],
          "main": {"width": 1, "height": 2, "x": 3, "y": 4, "prev_x": 5, "maximized": false,
                   "visible": true, "decorated": true, "fullscreen": false}})",
      // Values of the wrong type.
      R"({"main": ["1", 2, 3, 4, 5, 6, false, true, true, false]})",
      R"({"main": [1.5, 2, 3, 4, 5, 6, false, true, true, false]})",
      R"({"main": [1, 2, 3, 4, 5, 6, 0, true, true, false]})",
      R"({"main": [1, 2, 3, 4, 5, true, false, true, true, false]})",
      R"({"main": [1, 2, null, 4, 5, 6, false, true, true, false]})",
      R"({"main": null})",
      R"({"main": 7})",
      // Numbers out of range.
      R"({"main": [-1, 2, 3, 4, 5, 6, false, true, true, false]})",
      R"({"main": [4294967296, 2, 3, 4, 5, 6, false, true, true, false]})",
      R"({"main": [1, 2, 2147483648, 4, 5, 6, false, true, true, false]})",
      R"({"main": [1, 2, 3, -2147483649, 5, 6, false, true, true, false]})",
      R"({"main": [1, 2, 3, 4, 5, 18446744073709551616, false, true, true, false]})",
      // Arrays of the wrong length.
      R"({"main": [1, 2, 3, 4, 5, 6, false, true, true]})",
      R"({"main": [1, 2, 3, 4, 5, 6, false, true, true, false, false]})",
      // Text that is not UTF-8.
      "{\"ma\xffin\": [1, 2, 3, 4, 5, 6, false, true, true, false]}",
  };
  ASSERT_TRUE(decode_window_state("{\"main\": " + good + "}")) << "the good record reads";
  // EXPECT_FALSE on the optional means nullopt: no records at all, not an empty cache.
  for (const char* text : texts) EXPECT_FALSE(decode_window_state(text)) << text;
}

TEST(WindowStateFile, OnlyTheDefaultRecordCountsAsNone) {
  // Only a record equal to the default in every field counts as none; changing one field, visible
  // or prev_y by 1, makes it a real record.
  EXPECT_TRUE(is_default_record(WindowRecord{}));
  WindowRecord hidden;
  hidden.visible = false;
  EXPECT_FALSE(is_default_record(hidden));
  EXPECT_FALSE(is_default_record(record(0, 0, 0, 0, 0, 1)));
}

}  // namespace
}  // namespace appshell::window_state
