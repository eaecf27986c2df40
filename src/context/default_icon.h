// The default window icon, decoded from config/icons/32x32.png at build time (embed-icon).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kirva_desktop_lib::context {

inline constexpr std::size_t kDefaultWindowIconSide = 32;
inline constexpr std::size_t kDefaultWindowIconBytes =
    kDefaultWindowIconSide * kDefaultWindowIconSide * 4;
extern const uint8_t kDefaultWindowIcon[kDefaultWindowIconBytes];

}  // namespace kirva_desktop_lib::context
