// Driver for url-figures.py: parses every input of one set of
// url_sets.h once to warm up (ICU's lazily built tables, the allocator), then once more inside
// count_parses(), the only part callgrind collects. Prints the number of inputs counted.
// Collection is switched on and off by callgrind's client requests, so that a stripped Release
// build can be counted too (callgrind's --toggle-collect needs the symbol table).
// Usage: urlkit_url_parse_count SET   (SET: wpt, typical or docs)
#include <urlkit/url.h>

#include <cstdio>
#include <string>

#include "url_sets.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define TOGGLE_COLLECT() (void)0  // without valgrind's headers nothing is toggled
#endif

namespace {

size_t parse_all(const UrlSet& set) {
  size_t parsed = 0;
  for (const auto& c : set.cases) {
    if (urlkit::Url::parse(c.input, c.base ? &*c.base : nullptr)) ++parsed;
  }
  return parsed;
}

}  // namespace

// The counted pass: callgrind runs with --collect-atstart=no and collects between the toggles.
size_t count_parses(const UrlSet& set) {
  TOGGLE_COLLECT();
  const size_t parsed = parse_all(set);
  TOGGLE_COLLECT();
  return parsed;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SET\n", argv[0]);
    return 2;
  }
  const UrlSet set = load_url_set(argv[1]);
  if (set.cases.empty()) {
    std::fprintf(stderr, "no inputs in set \"%s\"\n", argv[1]);
    return 1;
  }
  parse_all(set);
  const size_t parsed = count_parses(set);
  std::printf("%zu inputs, %zu parsed\n", set.cases.size(), parsed);
  return 0;
}
