// The user's and the application's base directories on Linux, after the XDG base directory
// and user directory conventions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace appshell {

// The directories a page can name, each with the number the page passes for it.
enum class BaseDirectory : int {
  audio = 1,
  cache = 2,
  config = 3,
  data = 4,
  local_data = 5,
  document = 6,
  download = 7,
  picture = 8,
  public_share = 9,
  video = 10,
  resource = 11,
  temp = 12,
  app_config = 13,
  app_data = 14,
  app_local_data = 15,
  app_cache = 16,
  app_log = 17,
  desktop = 18,
  executable = 19,
  font = 20,
  home = 21,
  runtime = 22,
  template_ = 23,
};

// The directory a page names by `number`; nothing for a number that names none.
std::optional<BaseDirectory> base_directory_named(int number);

// Nothing for a directory the user has not (no home, no such user directory).
std::optional<std::string> base_directory(BaseDirectory directory, std::string_view identifier);

}  // namespace appshell
