/*
 * Turns an error into readable text: the kind's name, a colon, then the message. For example,
 * not_found with "no window" gives "not found: no window".
 */
#include "appshell/result.h"

#include <string>
#include <string_view>

namespace appshell {

std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::invalid_argument:
      return "invalid argument";
    case ErrorKind::invalid_state:
      return "invalid state";
    case ErrorKind::duplicate:
      return "duplicate";
    case ErrorKind::not_found:
      return "not found";
    case ErrorKind::platform:
      return "platform error";
  }
  // Reached only for a value outside the listed kinds.
  return "unknown error";
}

std::string describe(const Error& error) {
  std::string text(error_kind_name(error.kind));
  text += ": ";
  text += error.message;
  return text;
}

}  // namespace appshell
