// The compiled form behind a UrlPattern: one component per URL component, in the order of
// UrlPatternComponent.
#pragma once

#include <array>

#include "pattern_component.h"

namespace urlkit::pattern_detail {

struct CompiledPattern {
  std::array<Component, kUrlPatternComponentCount> components;

  const Component& operator[](UrlPatternComponent c) const {
    return components[static_cast<size_t>(c)];
  }
};

}  // namespace urlkit::pattern_detail
