// The accelerator syntax of menu items: modifier names and one key joined by "+".
#include <algorithm>
#include <cctype>
#include <string>

#include "appshell/menu.h"

namespace appshell::menu {
namespace {

// Pairs a lower-case spelling with the modifier it sets, and several spellings may set the same
// modifier.
struct ModifierName {
  std::string_view name;
  Modifier modifier;
};

// Each entry is matched against the token after lowering, so "Shift", "SHIFT" and "shift" all name
// kShift.
constexpr ModifierName kModifierNames[] = {
    {"cmdorctrl", kPrimary}, {"commandorcontrol", kPrimary}, {"shift", kShift}, {"alt", kAlt},
    {"option", kAlt},
};

// Lowers ASCII letters byte by byte; the cast to unsigned char keeps std::tolower defined for
// bytes above 127.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<Modifier> modifier_named(std::string_view token) {
  std::string name = lower(token);
  for (const ModifierName& entry : kModifierNames)
    if (entry.name == name) return entry.modifier;
  return std::nullopt;
}

// The key's canonical name: an upper-case letter, a digit, a bracket or "F1" to "F24".
std::optional<std::string> key_named(std::string_view token) {
  // Examples: "a" gives "A", "f5" gives "F5" and "F24" stays as it is; "F0", "F07" and "F25" are
  // rejected by the checks below, and "F123" by its length before any digit is read.
  if (token.size() == 1) {
    unsigned char c = static_cast<unsigned char>(token[0]);
    if (std::isalpha(c)) return std::string(1, static_cast<char>(std::toupper(c)));
    if (std::isdigit(c) || c == '[' || c == ']') return std::string(token);
    return std::nullopt;
  }
  // A token that reaches this line has two or more characters, so digits below is never empty.
  if ((token[0] != 'F' && token[0] != 'f') || token.size() > 3) return std::nullopt;
  std::string_view digits = token.substr(1);
  if (digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  int number = std::stoi(std::string(digits));
  if (number < 1 || number > 24) return std::nullopt;
  std::string key = "F";
  key += digits;
  return key;
}

}  // namespace

// Example: "Shift+CmdOrCtrl+Z" splits into three tokens. The first two OR kShift and kPrimary into
// the modifiers, and the last sets key "Z". Naming a modifier twice just sets it again.
std::optional<Accelerator> parse_accelerator(std::string_view text) {
  Accelerator accelerator;
  bool have_key = false;
  while (true) {
    std::size_t plus = text.find('+');
    std::string_view token = text.substr(0, plus);
    if (token.empty() || have_key) return std::nullopt;  // "a++b", "+R", or a key not last
    if (std::optional<Modifier> modifier = modifier_named(token)) {
      accelerator.modifiers |= *modifier;
    } else if (std::optional<std::string> key = key_named(token)) {
      accelerator.key = std::move(*key);
      have_key = true;
    } else {
      return std::nullopt;
    }
    if (plus == std::string_view::npos) break;
    text.remove_prefix(plus + 1);
  }
  // A text made only of modifiers, such as "Shift+Alt", has no key and is rejected.
  if (!have_key) return std::nullopt;
  return accelerator;
}

}  // namespace appshell::menu
