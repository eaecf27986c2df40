// Reading the window size and position file from disk: only a regular file that reads to its
// end gives records; anything else at the path gives none, without an exception and without
// blocking. (A save over a directory is refused: see window_state_test.cpp.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "facilities/window_state/window_state_disk.h"
#include "facilities/window_state/window_state_file.h"
#include "test_support.h"

namespace appshell::window_state {
namespace {

using testing::record;

namespace fs = std::filesystem;

class WindowStateDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "window-state-disk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    path_ = directory_ + "/.window-state.json";
    good_ = directory_ + "/good.json";
    std::ofstream(good_, std::ios::binary) << encode_window_state(kRecords);
  }
  void TearDown() override { fs::remove_all(directory_); }

  // Reads the path on another thread, so that a reader stuck in open() on a FIFO fails the
  // test instead of hanging it: the FIFO is then opened for writing, which lets it go.
  WindowStateCache read_with_watchdog() {
    std::future<WindowStateCache> reading =
        std::async(std::launch::async, [this] { return read_window_state_file(path_); });
    if (reading.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
      ADD_FAILURE() << "the reader is still blocked after 30 s";
      int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
    return reading.get();
  }

  const WindowStateCache kRecords{{"main", record(1100, 700, 200, 100, 5, 6)}};
  std::string directory_, path_, good_;
};

TEST_F(WindowStateDiskTest, OnlyARegularFileThatReadsToItsEndGivesRecords) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path, const std::string& good)> make;
    bool gives_records;
  };
  const Case cases[] = {
      {"a regular file", [](auto& path, auto& good) { fs::copy_file(good, path); }, true},
      {"a link to a regular file", [](auto& path, auto& good) { fs::create_symlink(good, path); },
       true},
      {"nothing", [](auto&, auto&) {}, false},
      {"a directory", [](auto& path, auto&) { fs::create_directory(path); }, false},
      {"a FIFO without a writer",
       [](auto& path, auto&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false},
      {"a link to a directory",
       [](auto& path, auto& good) { fs::create_symlink(fs::path(good).parent_path(), path); },
       false},
      {"a dangling link", [](auto& path, auto&) { fs::create_symlink(path + ".gone", path); },
       false},
      {"a link to itself", [](auto& path, auto&) { fs::create_symlink(path, path); }, false},
      {"a character device", [](auto& path, auto&) { fs::create_symlink("/dev/null", path); },
       false},
      // A regular file whose reading fails (at offset 0 it is the unmapped first page): what
      // an unreadable file is even for root, who may open any file.
      {"a regular file that fails to read",
       [](auto& path, auto&) { fs::create_symlink("/proc/self/mem", path); }, false},
      {"a file that does not decode",
       [](auto& path, auto&) { std::ofstream(path, std::ios::binary) << "{\"main\": [1, 2]}"; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path_);
    c.make(path_, good_);
    WindowStateCache read;
    EXPECT_NO_THROW(read = read_with_watchdog());
    EXPECT_EQ(read, c.gives_records ? kRecords : WindowStateCache{});
  }
}

TEST_F(WindowStateDiskTest, ASaveReplacesAFifoWithTheFile) {
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);

  ASSERT_TRUE(write_window_state_file(directory_, path_, encode_window_state(kRecords)));

  EXPECT_TRUE(fs::is_regular_file(path_));
  EXPECT_EQ(read_with_watchdog(), kRecords);
}

}  // namespace
}  // namespace appshell::window_state
