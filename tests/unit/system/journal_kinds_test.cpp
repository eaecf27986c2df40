// The journal's kinds are listed once, in journal/kinds.h: the journal page and the reporting
// script must name only kinds of that list, and the page must know every one of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "journal/kinds.h"

namespace kirva_desktop_lib::journal {
namespace {

std::string read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every first capture of `pattern` in `text`.
std::set<std::string> captures(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

std::set<std::string> listed_kinds() {
  std::set<std::string> kinds;
  for (std::string_view kind : kKinds) kinds.insert(std::string(kind));
  return kinds;
}

TEST(JournalKinds, ThePageKnowsExactlyTheListedKindsAndColoursNoOther) {
  const std::string page = read_file(KIRVA_JOURNAL_PAGE);
  std::smatch list;
  ASSERT_TRUE(std::regex_search(page, list, std::regex(R"(var kinds = \[([^\]]*)\];)")))
      << "the page's list of kinds";
  const std::string items = list[1].str();
  EXPECT_EQ(captures(items, std::regex("'([^']*)'")), listed_kinds());

  // Rows take their kind as class name: each class the style colours must be a listed kind.
  std::smatch style;
  ASSERT_TRUE(std::regex_search(page, style, std::regex(R"(<style>([^<]*)</style>)")));
  std::string selectors;
  for (const std::string& list : captures(style[1].str(), std::regex(R"(([^{}]*)\{)")))
    selectors += list + ",";
  const std::set<std::string> coloured = captures(selectors, std::regex(R"(\.([^\s,.:]+))"));
  EXPECT_FALSE(coloured.empty());
  for (const std::string& kind : coloured) EXPECT_TRUE(listed_kinds().count(kind)) << kind;
}

TEST(JournalKinds, TheReportingScriptWritesOnlyListedKinds) {
  const std::string script = read_file(KIRVA_REPORTING_SCRIPT);
  const std::set<std::string> written =
      captures(script, std::regex(R"((?:send|report)\('([^']*)')"));
  EXPECT_FALSE(written.empty());
  for (const std::string& kind : written) EXPECT_TRUE(listed_kinds().count(kind)) << kind;
}

}  // namespace
}  // namespace kirva_desktop_lib::journal
