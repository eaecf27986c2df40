// The user's and the application's base directories on Linux, after the XDG base directory
// and user directory conventions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace appshell {

// `directory` is the number a page passes: 1 Audio, 2 Cache, 3 Config, 4 Data, 5 LocalData,
// 6 Document, 7 Download, 8 Picture, 9 Public, 10 Video, 11 Resource, 12 Temp, 13 AppConfig,
// 14 AppData, 15 AppLocalData, 16 AppCache, 17 AppLog, 18 Desktop, 19 Executable, 20 Font,
// 21 Home, 22 Runtime, 23 Template. Nothing for another number or a directory the user has not.
std::optional<std::string> base_directory(int directory, std::string_view identifier);

}  // namespace appshell
