// Shared pieces of the appshell unit tests: a configuration record with embedded pages, and
// Brotli-compressed page tables made at run time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "appshell/app.h"
#include "appshell/assets.h"
#include "appshell/config.h"
#include "appshell/facilities.h"

namespace appshell::testing {

using Pages = std::vector<std::pair<std::string, std::string>>;

// Owns the compressed bytes behind an EmbeddedAssets table.
class PageTable {
 public:
  explicit PageTable(Pages pages);
  PageTable(const PageTable&) = delete;
  PageTable& operator=(const PageTable&) = delete;
  EmbeddedAssets assets() const { return EmbeddedAssets{entries_}; }

 private:
  std::vector<std::string> keys_;
  std::vector<std::vector<uint8_t>> compressed_;
  std::vector<EmbeddedAsset> entries_;
};

std::vector<uint8_t> brotli_compress(const std::string& plain);

inline constexpr const char* kIndexPage = "<!doctype html><title>start</title>";
inline constexpr const char* kJournalPage = "<!doctype html><title>journal</title>";

// The two pages of the application, compressed; lives for the whole test program.
const PageTable& app_pages();

// A configuration with the application's two pages and one entry "main" loading a remote
// address, not created by the shell.
Context test_context();
urlkit::Url url(const char* text);

// A window record with these numbers and the default truth values.
inline window_state::WindowRecord record(uint32_t width, uint32_t height, int32_t x, int32_t y,
                                         int32_t prev_x = 0, int32_t prev_y = 0) {
  window_state::WindowRecord r;
  r.width = width;
  r.height = height;
  r.x = x;
  r.y = y;
  r.prev_x = prev_x;
  r.prev_y = prev_y;
  return r;
}

// Builds and runs an application on the mock backend with `builder`.
App build(Builder& builder, Context context = test_context());

}  // namespace appshell::testing
