// urlkit-cli: reads addresses from standard input, one per line (optionally followed by a tab and
// a base address), and writes one JSON object per line describing the parsed URL. With
// `--pattern P` it compiles the URL pattern constructor string P and answers each line with
// whether the address matches. For debugging and differential testing against other URL
// implementations.
#include <iostream>
#include <string>
#include <string_view>

#include "pattern_mode.h"
#include "url_mode.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::string line;
  if (argc == 3 && std::string_view(argv[1]) == "--pattern") {
    auto pattern = urlkit::UrlPattern::compile(argv[2]);
    if (!pattern) {
      std::cout << R"({"failure":true})" << '\n';
      return 1;
    }
    while (std::getline(std::cin, line)) std::cout << match_pattern_line(*pattern, line) << '\n';
    return 0;
  }
  if (argc != 1) {
    std::cerr << "usage: urlkit-cli [--pattern CONSTRUCTOR_STRING] < lines\n";
    return 2;
  }
  while (std::getline(std::cin, line)) std::cout << describe_url_line(line) << '\n';
  return 0;
}
