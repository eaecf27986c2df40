/*
 * Exercises journal::Journal directly. append stores the kind unchanged and the detail with every
 * code value masked, including names spelt with percent escapes, capped at a UTF-8 character
 * boundary. Sequence numbers start at 1, only the newest kMaxEntries are kept, and clear leaves
 * the numbering running. entries_after(n) returns the entries whose sequence number is greater
 * than n.
 */
#include "journal/journal.h"

#include <gtest/gtest.h>

#include <string>

namespace kirva_desktop_lib::journal {
namespace {

struct RedactCase {
  std::string given, stored;
};

TEST(Journal, MasksEveryCodeValueUpToTheNextAmpersand) {
  // The mask covers everything after "code=" up to the next '&' or the end, even across a space
  // ("code=ab code=cd&e" becomes a single mask). It matches inside longer names such as "barcode",
  // masks an empty value, and is case-sensitive, as "Code" and "code =" stay unchanged.
  const RedactCase cases[] = {
      {"kirva-desktop://auth/callback?code=abc&state=1",
       "kirva-desktop://auth/callback?code=\u2022\u2022\u2022&state=1"},
      {"code=a&code=b", "code=\u2022\u2022\u2022&code=\u2022\u2022\u2022"},
      {"x?code=&y=1", "x?code=\u2022\u2022\u2022&y=1"},
      {"x?code=abc", "x?code=\u2022\u2022\u2022"},
      {"code=ab code=cd&e", "code=\u2022\u2022\u2022&e"},
      {"barcode=123&x", "barcode=\u2022\u2022\u2022&x"},
      {"Code=123", "Code=123"},
      {"code =123", "code =123"},
      {"", ""},
  };
  for (const RedactCase& c : cases) {
    Journal journal;
    journal.append("lien", c.given);
    ASSERT_EQ(journal.entries_after(0).size(), 1u);
    EXPECT_EQ(journal.entries_after(0).back().detail, c.stored) << c.given;
  }
}

// The callback test decodes parameter names, so a name that decodes to "code" carries the
// sign-in code as well and is masked the same way.
TEST(Journal, MasksCodeNamesWrittenWithPercentEscapes) {
  const std::string mask = "\u2022\u2022\u2022";
  // A name is masked when its once-decoded form ends in "code". A broken escape stays literal,
  // "%3D" is not taken as the separator, and "%2565" decodes only once, to "%65", so none of those
  // are masked.
  const RedactCase cases[] = {
      {"kirva-desktop://auth/callback?cod%65=abc&state=1",
       "kirva-desktop://auth/callback?cod%65=" + mask + "&state=1"},
      {"x?%63ode=abc", "x?%63ode=" + mask},
      {"x?%63%6F%64%65=abc&y", "x?%63%6F%64%65=" + mask + "&y"},
      {"x?c%6fd%65=abc", "x?c%6fd%65=" + mask},
      {"interne https://h/auth/callback?state=s&barcod%65=9&code=1",
       "interne https://h/auth/callback?state=s&barcod%65=" + mask + "&code=" + mask},
      {"a=1&cod%65=x code=y&z", "a=1&cod%65=" + mask + "&z"},
      // Not the name "code" once decoded: a capital, a broken escape, an encoded "=".
      {"x?%43ode=123", "x?%43ode=123"},
      {"x?cod%6=123", "x?cod%6=123"},
      {"x?cod%6g=123", "x?cod%6g=123"},
      {"x?code%3D123", "x?code%3D123"},
      {"x?cod%2565=123", "x?cod%2565=123"},
  };
  for (const RedactCase& c : cases) {
    Journal journal;
    journal.append("lien", c.given);
    EXPECT_EQ(journal.entries_after(0).back().detail, c.stored) << c.given;
  }
}

TEST(Journal, KindIsStoredUnchanged) {
  Journal journal;
  journal.append("", "a");
  journal.append("code=secret", "b");
  EXPECT_EQ(journal.entries_after(0)[0].kind, "");
  EXPECT_EQ(journal.entries_after(0)[1].kind, "code=secret");
}

TEST(Journal, CapsDetailAtACharacterBoundary) {
  struct Case {
    std::string detail;
    std::size_t stored_bytes;
  };
  const std::string euro = "\u20ac";  // three bytes
  const Case cases[] = {
      {std::string(500, 'a'), 500},
      {std::string(501, 'a'), 500},
      // Bytes 499 and 500 begin a three-byte character: it is dropped whole.
      {std::string(498, 'a') + euro + "zz", 498},
      // Through "code=" at 497 bytes, then one bullet (3 bytes) of the mask fits.
      {std::string(492, 'a') + "code=value", 500},
  };
  for (const Case& c : cases) {
    Journal journal;
    journal.append("page", c.detail);
    // The cap is applied after masking, which is why the last case keeps one bullet rather than
    // part of "value".
    EXPECT_EQ(journal.entries_after(0).back().detail.size(), c.stored_bytes);
  }
  Journal journal;
  journal.append("page", std::string(492, 'a') + "code=value");
  EXPECT_EQ(journal.entries_after(0).back().detail, std::string(492, 'a') + "code=\u2022");
}

TEST(Journal, NumbersFromOneKeepsTheNewest400AndNeverResets) {
  Journal journal;
  journal.append("k", "first");
  EXPECT_EQ(journal.entries_after(0).front().seq, 1u);

  // 401 appends against a limit of 400 drop the first entry, so the oldest kept sequence number is
  // 2.
  for (int i = 2; i <= 401; ++i) journal.append("k", "d");
  ASSERT_EQ(journal.entries_after(0).size(), kMaxEntries);
  EXPECT_EQ(journal.entries_after(0).front().seq, 2u);
  EXPECT_EQ(journal.entries_after(0).back().seq, 401u);

  for (int i = 402; i <= 1000; ++i) journal.append("k", "d");
  // 1000 − 400 + 1 = 601 is the oldest number kept.
  EXPECT_EQ(journal.entries_after(0).front().seq, 601u);
  EXPECT_EQ(journal.entries_after(0).back().seq, 1000u);

  journal.clear();
  EXPECT_TRUE(journal.entries_after(0).empty());
  journal.append("k", "after clear");
  // clear empties the journal but the next number continues from 1000 to 1001.
  EXPECT_EQ(journal.entries_after(0).front().seq, 1001u);
}

TEST(Journal, ReadsOnlyEntriesNewerThanTheGivenNumber) {
  Journal journal;
  for (int i = 0; i < 5; ++i) journal.append("k", std::to_string(i + 1));
  EXPECT_EQ(journal.entries_after(0).size(), 5u);
  auto newer = journal.entries_after(3);
  ASSERT_EQ(newer.size(), 2u);
  EXPECT_EQ(newer[0].seq, 4u);
  EXPECT_EQ(newer[0].detail, "4");
  // Asking from the newest number or from any number past it gives an empty result.
  EXPECT_TRUE(journal.entries_after(5).empty());
  EXPECT_TRUE(journal.entries_after(99).empty());
}

}  // namespace
}  // namespace kirva_desktop_lib::journal
