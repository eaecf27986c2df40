// Results of fallible shell operations: a value or an error with a small, fixed set of kinds.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "urlkit/expected.h"

namespace appshell {

enum class ErrorKind {
  invalid_argument,  // the caller passed something the operation cannot take
  invalid_state,     // the object is not in a state where the operation makes sense
  duplicate,         // something with that name or type exists already
  not_found,         // no window, webview, state or item with that name
  platform,          // the windowing system or the webview refused
};

struct Error {
  ErrorKind kind;
  std::string message;
};

std::string_view error_kind_name(ErrorKind kind);
// "<kind>: <message>", the description the shell prints for an error.
std::string describe(const Error& error);

// A value or an Error: urlkit's Expected under the shell's name. Result<void> (Status) carries
// only the outcome.
template <class T>
class [[nodiscard]] Result : public urlkit::Expected<T, Error> {
 public:
  using urlkit::Expected<T, Error>::Expected;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const { return error_; }

 private:
  Error error_{ErrorKind::invalid_state, {}};
  bool ok_ = true;
};

using Status = Result<void>;

inline Error make_error(ErrorKind kind, std::string message) {
  return Error{kind, std::move(message)};
}

}  // namespace appshell
