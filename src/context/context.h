// The embedded configuration record.
#pragma once

#include "appshell/config.h"

namespace kirva_desktop_lib::context {

// Builds the whole configuration record from what was embedded at build time. Runs once, on
// the configuration's creation thread.
appshell::Context build_embedded_context(const appshell::EmbeddedAssets& pages);

}  // namespace kirva_desktop_lib::context
