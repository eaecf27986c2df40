/*
 * Parses one input line, resolving against a base when a tab is present, and serialises the URL
 * getters as one compact JSON object.
 */
#include "url_mode.h"

#include <urlkit/url.h>
#include <nlohmann/json.hpp>

std::string describe_url_line(std::string_view line) {
  const size_t tab = line.find('\t');
  // With no tab, substr(0, npos) keeps the whole line.
  const std::string_view input = line.substr(0, tab);
  const auto url = tab == std::string_view::npos ? urlkit::Url::parse(input)
                                                 : urlkit::Url::parse(input, line.substr(tab + 1));
  // ordered_json keeps insertion order, so the keys come out in the order they are set below.
  nlohmann::ordered_json out;
  if (!url) {
    out["failure"] = true;
    return out.dump();
  }
  out["href"] = url->href();
  out["protocol"] = url->protocol();
  out["username"] = url->username();
  out["password"] = url->password();
  out["host"] = url->host();
  out["hostname"] = url->hostname();
  out["port"] = url->port();
  out["pathname"] = url->pathname();
  out["search"] = url->search();
  out["hash"] = url->hash();
  out["origin"] = url->origin();
  return out.dump();
}
