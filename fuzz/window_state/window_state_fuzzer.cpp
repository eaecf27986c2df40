// libFuzzer target for the window size and position file's reader: any bytes as the file's
// text. Whatever reads must write back to a text that reads as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "facilities/window_state/window_state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace appshell::window_state;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<WindowStateCache> cache = decode_window_state(text);
  if (!cache) return 0;
  std::string written = encode_window_state(*cache);
  std::optional<WindowStateCache> again = decode_window_state(written);
  if (!again || *again != *cache || encode_window_state(*again) != written) std::abort();
  return 0;
}
