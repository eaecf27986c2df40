#include "pattern_wpt_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace urlkit::pattern_test {
namespace {

int hex4(const std::string& text, size_t at) {
  // Fewer than four characters left, or any non-hex digit, gives -1, which no surrogate range
  // accepts; "D83D" gives 0xD83D.
  if (at + 4 > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

std::string replace_lone_surrogates(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == 'u') {
      const int unit = hex4(text, i + 2);
      const bool lead = unit >= 0xD800 && unit <= 0xDBFF;
      const bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
      if (lead && text.compare(i + 6, 2, "\\u") == 0) {
        const int next = hex4(text, i + 8);
        if (next >= 0xDC00 && next <= 0xDFFF) {
          out.append(text, i, 12);
          i += 11;
          continue;
        }
      }
      if (lead || trail) {
        out += "\\uFFFD";
        i += 5;
        continue;
      }
    }
    // Any other escape is copied whole, so that "\\u" (an escaped backslash) is not read as one.
    out.push_back(text[i]);
    // A trailing backslash with nothing after it is copied alone.
    if (i + 1 < text.size()) out.push_back(text[++i]);
  }
  return out;
}

}  // namespace

nlohmann::json load_wpt_json(const std::string& file_name) {
  const std::string path = std::string(URLKIT_PATTERN_TEST_DATA) + "/" + file_name;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::stringstream buffer;
  buffer << file.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogates(buffer.str()));
}

UrlPatternInit init_from_json(const nlohmann::json& object) {
  UrlPatternInit init;
  auto read = [&](const char* key, std::optional<std::string>& target) {
    // Only keys present in the object set a field, so absent ones stay nullopt; each present value
    // must be a JSON string.
    if (object.contains(key)) target = object.at(key).get<std::string>();
  };
  read("protocol", init.protocol);
  read("username", init.username);
  read("password", init.password);
  read("hostname", init.hostname);
  read("port", init.port);
  read("pathname", init.pathname);
  read("search", init.search);
  read("hash", init.hash);
  read("baseURL", init.base_url);
  return init;
}

}  // namespace urlkit::pattern_test
