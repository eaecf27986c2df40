// Library-internal access to Url's storage, shared by the parser, the setters and the getters.
#pragma once

#include <urlkit/url.h>

#include <optional>
#include <string>
#include <string_view>

#include "common_shape.h"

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
  // The basic URL parser without state override: the straight-line path for the common shape
  // of an absolute address (common_shape.h), the state machine for every other input
  // (url_parser.cpp).
  static std::optional<Url> parse(std::string_view input, const Url* base);
  // The straight-line path alone, on the input as given (before any cleanup): true when the
  // input has the common shape and `url` (a default Url) now holds the result; false, with
  // `url` untouched, for any other input.
  static bool parse_common_shape(std::string_view input, Url& url);
  // The state machine alone, from the beginning, for every input. parse() gives the same result.
  static std::optional<Url> parse_with_state_machine(std::string_view input, const Url* base);
  // Lays out the input the scan found to be the common shape into a default `url`
  // (url_common_shape.cpp).
  static void write_common_shape(std::string_view input, const CommonShapeScan& scan, Url& url);
  // Sets the offsets of the scheme and authority the scan vouched for (reached path or more);
  // the buffer holds them already.
  static void set_authority_offsets(const CommonShapeScan& scan, Url& url);
  static UrlRecord to_record(const Url& url);
  // The URL serializer, keeping the component offsets.
  static Url from_record(const UrlRecord& record);
};

}  // namespace urlkit
