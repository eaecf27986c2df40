// Addresses the web engine refuses for their port, so that the shell can say so.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/bad_port.h"
#include "urlkit/url.h"

namespace appshell {
namespace {

struct AddressCase {
  std::string address;
  bool blocked;
};

class BlockedAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BlockedAddressTest, IsBlockedForItsPortOnlyOverHttp) {
  std::optional<urlkit::Url> url = urlkit::Url::parse(GetParam().address);
  ASSERT_TRUE(url);
  EXPECT_EQ(is_blocked_due_to_bad_port(*url), GetParam().blocked);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, BlockedAddressTest,
    ::testing::Values(
        AddressCase{"http://127.0.0.1:1/auth/login", true},
        AddressCase{"HTTPS://Example.com:25/", true},  // parsed: https, port 25
        AddressCase{"http://[::1]:0/", true}, AddressCase{"https://example.com:6697", true},
        AddressCase{"http://127.0.0.1:10080/", true},
        // Default ports are no port at all, and an ordinary one is no bad port.
        AddressCase{"http://example.com:80/", false},
        AddressCase{"https://example.com:443/", false}, AddressCase{"http://example.com/", false},
        AddressCase{"http://127.0.0.1:18473/auth/login", false},
        AddressCase{"http://127.0.0.1:8080/", false},
        // Only http and https requests are checked.
        AddressCase{"ftp://example.com:21/", false}, AddressCase{"ws://example.com:25/", false},
        AddressCase{"foo://example.com:1/", false},
        AddressCase{"appshell://localhost/journal.html", false}),
    [](const auto& info) { return std::to_string(info.index); });

// Around the runs and the ends of the table, where an off-by-one would show.
TEST(BadPortTest, TellsTheTablesPortsFromTheirNeighbours) {
  for (uint16_t port : {0, 1, 7, 25, 6665, 6666, 6669, 6679, 6697, 10080})
    EXPECT_TRUE(is_bad_port(port)) << port;
  for (uint16_t port : {2, 8, 26, 80, 443, 6664, 6670, 6698, 8080, 10079, 10081, 65535})
    EXPECT_FALSE(is_bad_port(port)) << port;
}

}  // namespace
}  // namespace appshell
