#include "facilities/window_state/window_state_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "facilities/base_directories.h"

namespace appshell::window_state {
namespace {

constexpr int kAppConfigDirectory = 13;

Error io_error(const std::string& what, int error_number) {
  return make_error(ErrorKind::platform, what + ": " + std::strerror(error_number));
}

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return io_error("could not write the window state", errno);
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// The whole content of an open file when it is a regular file that reads to its end.
std::optional<std::string> read_regular_file(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

Result<std::string> config_directory(std::string_view identifier) {
  std::optional<std::string> directory = base_directory(kAppConfigDirectory, identifier);
  if (!directory)
    return make_error(ErrorKind::not_found, "no configuration directory: no home directory");
  return *directory;
}

WindowStateCache read_window_state_file(const std::string& path) {
  // Without blocking: a FIFO at the path would otherwise wait for a writer in open(). Only a
  // regular file is read; a directory, a device or a FIFO gives no records, like a missing file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::optional<std::string> text = read_regular_file(fd);
  ::close(fd);
  if (!text) return {};
  return decode_window_state(*text).value_or(WindowStateCache{});
}

Status write_window_state_file(const std::string& directory, const std::string& path,
                               std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error)
    return make_error(ErrorKind::platform,
                      "could not create " + directory + ": " + error.message());

  // Created like any new file (mode 0666 less the umask), under a name no other process uses.
  std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return io_error("could not create " + temporary, errno);
  Status written = write_all(fd, text);
  if (written && ::fsync(fd) != 0) written = io_error("could not write " + temporary, errno);
  if (::close(fd) != 0 && written) written = io_error("could not write " + temporary, errno);
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0)
    written = io_error("could not replace " + path, errno);
  if (!written) ::unlink(temporary.c_str());
  return written;
}

}  // namespace appshell::window_state
