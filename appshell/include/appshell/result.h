// Results of fallible shell operations: a value or an error with a small, fixed set of kinds.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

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

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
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
