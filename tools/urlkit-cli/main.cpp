// urlkit-cli: reads addresses from standard input, one per line (optionally followed by a tab and
// a base address), and writes one JSON object per line describing the parsed URL. For debugging
// and differential testing against other URL implementations.
#include <iostream>
#include <string>

#include "url_mode.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) std::cout << describe_url_line(line) << '\n';
  return 0;
}
