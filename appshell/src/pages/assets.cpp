// The embedded pages table: lookup by key and Brotli decoding at each read.
#include <brotli/decode.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "appshell/assets.h"

namespace appshell {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// Streams the whole input through the decoder; the plain size is not stored, so the output
// grows as the decoder asks for room.
std::optional<std::string> brotli_decode(std::span<const uint8_t> input) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::string output;
  size_t available_in = input.size();
  const uint8_t* next_in = input.data();
  uint8_t chunk[16384];
  for (;;) {
    size_t available_out = sizeof chunk;
    uint8_t* next_out = chunk;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    output.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the stored page is not what was embedded.
        if (available_in != 0) return std::nullopt;
        return output;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated stream
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace

const EmbeddedAsset* EmbeddedAssets::find(std::string_view key) const {
  for (const EmbeddedAsset& asset : table) {
    if (asset.key == key) return &asset;
  }
  return nullptr;
}

std::optional<std::string> EmbeddedAssets::get(std::string_view key) const {
  const EmbeddedAsset* asset = find(key);
  if (!asset) return std::nullopt;
  return brotli_decode(asset->brotli);
}

}  // namespace appshell
