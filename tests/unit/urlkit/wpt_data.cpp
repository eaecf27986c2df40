#include "wpt_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace urlkit_test {
namespace {

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The code unit of a "\uXXXX" escape at `i` (pointing at the backslash), or -1.
int escape_at(const std::string& s, size_t i) {
  // Needs six characters: a backslash, 'u' and four hex digits, so a short tail at the end of the
  // text yields -1.
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
  for (size_t k = 2; k < 6; ++k)
    if (!is_hex(s[i + k])) return -1;
  return std::stoi(s.substr(i + 2, 4), nullptr, 16);
}

std::string replace_lone_surrogates(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out.push_back(text[i++]);
      continue;
    }
    const int unit = escape_at(text, i);
    if (unit < 0) {  // some other escape: copy it whole so "\\u" is not misread
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (unit >= 0xd800 && unit <= 0xdbff) {
      const int next = escape_at(text, i + 6);
      if (next >= 0xdc00 && next <= 0xdfff) {
        out.append(text, i, 12);
        i += 12;
        continue;
      }
    }
    if (unit >= 0xd800 && unit <= 0xdfff) {
      out.append("\\uFFFD");
    } else {
      out.append(text, i, 6);
    }
    i += 6;
  }
  return out;
}

}  // namespace

nlohmann::json load_wpt(std::string_view name) {
  const std::string path = std::string(URLKIT_WPT_DIR) + "/" + std::string(name);
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogates(text.str()));
}

std::string entry_name(size_t index, std::string_view input) {
  std::string name = "e" + std::to_string(index);
  if (!input.empty()) name.push_back('_');
  for (char c : input) {
    // The check runs before each append, so a name never exceeds 60 characters; the index prefix
    // keeps names distinct when truncated inputs agree.
    if (name.size() >= 60) break;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      name.push_back(c);
  }
  return name;
}

std::string printable(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    // Printable ASCII passes through; every other byte becomes four characters, e.g. a newline
    // (0x0A) becomes "\x0A".
    if (b >= 0x20 && b < 0x7f) {
      out.push_back(c);
    } else {
      out.append("\\x").push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xf]);
    }
  }
  return out;
}

void PrintTo(const InputEntry& e, std::ostream* os) {
  *os << e.file << " #" << e.index << " input \"" << printable(e.data["input"].get<std::string>())
      << "\"";
}

std::vector<InputEntry> load_input_entries(const char* file) {
  std::vector<InputEntry> entries;
  const auto data = load_wpt(file);
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i].is_object()) entries.push_back({file, i, data[i]});
  return entries;
}

std::string input_entry_name(const ::testing::TestParamInfo<InputEntry>& info) {
  return entry_name(info.param.index, info.param.data["input"].get<std::string>());
}

}  // namespace urlkit_test
