// The system's tests run the window state store, which writes its file into the application's
// configuration folder when the application ends: the whole test program gets a configuration
// home of its own, so nothing lands in the home of whoever runs the tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class PrivateConfigHome : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/kirva-system-tests-XXXXXX";
    if (!mkdtemp(pattern)) FAIL() << "no temporary folder";
    path_ = pattern;
    setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
  }
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }

 private:
  std::string path_;
};

const ::testing::Environment* const kPrivateConfigHome =
    ::testing::AddGlobalTestEnvironment(new PrivateConfigHome);

}  // namespace
