// Where the window size and position file lives, and reading and replacing it.
#pragma once

#include <string>
#include <string_view>

#include "appshell/result.h"
#include "facilities/window_state/window_state_file.h"

namespace appshell::window_state {

// The application configuration directory, named after the identifier.
Result<std::string> config_directory(std::string_view identifier);

// The records the file holds. Only a regular file is read, and reading never blocks: a path
// that is missing, that names a directory, a FIFO or a device, a file that cannot be read to
// its end, or one that does not decode gives no records, silently; the path is left as it is.
WindowStateCache read_window_state_file(const std::string& path);

// Replaces the file's content with `text`, creating the directory and its parents when they
// are missing. The text goes to a new file next to it, which is then renamed over it, so the
// file holds either its old or its new content whatever happens in between.
Status write_window_state_file(const std::string& directory, const std::string& path,
                               std::string_view text);

}  // namespace appshell::window_state
