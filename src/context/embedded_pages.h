// The pages of dist/, Brotli-compressed into the executable at build time (embed-pages).
#pragma once

#include "appshell/assets.h"

namespace kirva_desktop_lib::context {

appshell::EmbeddedAssets embedded_pages();

}  // namespace kirva_desktop_lib::context
