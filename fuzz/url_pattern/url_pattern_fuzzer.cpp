// Fuzzes URL Pattern compile and match. The input is split at the first NUL: the part before is
// the pattern text, the part after the address to match. Every compile must return a value or
// an error; every match must return.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "urlkit/url_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view pattern_text = input.substr(0, split);
  const std::string_view address = split == std::string_view::npos
                                       ? std::string_view("https://example.com/a/b?c#d")
                                       : input.substr(split + 1);

  if (auto pattern = urlkit::UrlPattern::compile(pattern_text, "https://example.com/base/")) {
    (void)pattern->exec(address);
    (void)pattern->test(address, "https://example.com/");
  }
  if (auto pattern = urlkit::UrlPattern::compile(pattern_text, std::nullopt, {true})) {
    (void)pattern->exec(address);
  }

  urlkit::UrlPatternInit pathname_init;
  pathname_init.pathname = std::string(pattern_text);
  urlkit::UrlPatternInit hostname_init;
  hostname_init.hostname = std::string(pattern_text);
  urlkit::UrlPatternInit protocol_init;
  protocol_init.protocol = std::string(pattern_text);
  for (const auto* init : {&pathname_init, &hostname_init, &protocol_init}) {
    if (auto pattern = urlkit::UrlPattern::compile(*init)) {
      (void)pattern->exec(address);
      urlkit::UrlPatternInit input_init;
      input_init.pathname = std::string(address);
      input_init.hostname = std::string(address);
      (void)pattern->exec(input_init);
      (void)pattern->generate(urlkit::UrlPatternComponent::pathname, {{"0", std::string(address)}});
    }
  }
  return 0;
}
