// Values generated at build time from config/app.json (gen-context).
#pragma once

#include <string_view>

#include "appshell/config.h"

namespace kirva_desktop_lib::context {

// The service's web origin, without a trailing slash.
extern const std::string_view kServiceOrigin;

// Identity, windows, packaging, facility settings and package information.
void fill_generated(appshell::Context& context);

// A built-in address; a text that does not parse stops the process.
urlkit::Url parse_built_in_url(std::string_view text);

}  // namespace kirva_desktop_lib::context
