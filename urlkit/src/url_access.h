// Library-internal access to Url's storage, shared by the parser, the setters and the getters.
#pragma once

#include <urlkit/url.h>

#include <optional>
#include <string>
#include <string_view>

namespace urlkit {

// A URL record with one owned string per component: what the setters edit before the result is
// laid out again as one buffer.
struct UrlRecord {
  std::string scheme;
  std::string username;
  std::string password;
  HostKind host_kind = HostKind::none;
  std::string host;  // serialised host; meaningful when host_kind != none
  std::optional<uint16_t> port;
  // An opaque path, or the path list serialised: each segment preceded by "/" (segments never
  // hold a "/", so the list can be recovered; the empty list is "").
  std::string path;
  bool opaque_path = false;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

struct UrlAccess {
  class Parser;  // url_parser.cpp
  // The basic URL parser without state override.
  static std::optional<Url> parse(std::string_view input, const Url* base);
  static UrlRecord to_record(const Url& url);
  // The URL serializer, keeping the component offsets.
  static Url from_record(const UrlRecord& record);
};

}  // namespace urlkit
