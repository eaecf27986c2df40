/*
 * Shared fixtures for the unit tests: pages compressed with Brotli at run time into a table that
 * owns their bytes, a configuration with one remote "main" entry, an address parser, and an app
 * builder. The parser, the builder and the compressor stop the test program through fatal instead
 * of returning errors, so tests can use their results directly.
 */
#include "test_support.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace appshell::testing {

std::vector<uint8_t> brotli_compress(const std::string& plain) {
  // The buffer is sized to Brotli's worst case so one call always suffices; size goes in as that
  // capacity and comes back as the bytes written, which the resize then keeps.
  std::vector<uint8_t> out(BrotliEncoderMaxCompressedSize(plain.size()));
  size_t size = out.size();
  bool ok = BrotliEncoderCompress(
      BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE, plain.size(),
      reinterpret_cast<const uint8_t*>(plain.data()), &size, out.data());
  if (!ok) fatal("test: brotli compression failed");
  out.resize(size);
  return out;
}

PageTable::PageTable(Pages pages) {
  for (auto& [key, plain] : pages) {
    keys_.push_back(key);
    compressed_.push_back(brotli_compress(plain));
  }
  // Entries are made only after keys_ and compressed_ have stopped growing, so no later push_back
  // can reallocate the strings and buffers they were built from; copying is deleted for the same
  // reason.
  for (size_t i = 0; i < keys_.size(); ++i)
    entries_.push_back(EmbeddedAsset{keys_[i], compressed_[i]});
}

const PageTable& app_pages() {
  // A function-local static is built once on first call and lives until exit, so the asset tables
  // handed to each test context stay valid.
  static const PageTable table({{"/index.html", kIndexPage}, {"/journal.html", kJournalPage}});
  return table;
}

urlkit::Url url(const char* text) {
  std::optional<urlkit::Url> parsed = urlkit::Url::parse(text);
  if (!parsed) fatal(std::string("test: address does not parse: ") + text);
  return *parsed;
}

Context test_context() {
  Context context;
  context.product_name = "KIRVA";
  context.version = "0.1.0";
  context.identifier = "example.kirva.test";
  context.assets = app_pages().assets();
  WindowConfig main;
  main.label = "main";
  main.create = false;
  // create is false, so the shell does not open this entry itself; tests open their windows
  // explicitly.
  main.url = WebviewUrl::external(url("https://www.kirva.example/auth/login"));
  main.title = "KIRVA";
  context.windows.push_back(main);
  return context;
}

App build(Builder& builder, Context context) {
  Result<App> app = builder.build(std::move(context));
  if (!app) fatal("test: build failed: " + describe(app.error()));
  return std::move(app).value();
}

}  // namespace appshell::testing
