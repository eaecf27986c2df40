#include <unistd.h>

#include <string>
#include <string_view>

#include "appshell/app.h"

namespace appshell {

// Writes with write(2) rather than stdio so nothing buffered is lost or flushed twice: the
// process ends with _exit, which runs no exit processing at all.
[[noreturn]] void fatal(std::string_view message) {
  std::string line(message);
  line += '\n';
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t written = ::write(STDERR_FILENO, data, left);
    if (written <= 0) break;
    data += written;
    left -= static_cast<size_t>(written);
  }
  ::_exit(1);
}

}  // namespace appshell
