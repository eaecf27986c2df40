// The input sets the URL benchmarks time: bench/url's typical service addresses, every input of
// urltestdata.json (with its base), and the addresses of the documentation set.
#pragma once

#include <urlkit/url.h>

#include <optional>
#include <string>
#include <vector>

struct UrlCase {
  std::string input;
  std::optional<urlkit::Url> base;  // parsed beforehand, so that only the input's parse counts
};

struct UrlSet {
  std::string name;
  std::vector<UrlCase> cases;
};

// "typical", "wpt" or "docs"; an empty set when the name is unknown or its file is missing.
UrlSet load_url_set(const std::string& name);
// The names load_url_set knows, in report order.
const std::vector<std::string>& url_set_names();
