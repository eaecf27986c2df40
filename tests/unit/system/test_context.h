// Configuration records for the system's unit tests.
#pragma once

#include <string>
#include <vector>

#include "appshell/config.h"
#include "context/context.h"
#include "context/embedded_pages.h"

namespace kirva_desktop_lib::testing {

inline constexpr const char* kTestOrigin = "https://www.kirva.example";

// The embedded record with its main window pointed at `main_url`, under the given labels.
inline appshell::Context service_context(std::vector<std::string> labels = {"main"},
                                         std::string main_url = std::string(kTestOrigin) +
                                                                "/auth/login") {
  appshell::Context context = context::build_embedded_context(context::embedded_pages());
  appshell::WindowConfig entry = context.windows.at(0);
  entry.url = appshell::WebviewUrl::external(*urlkit::Url::parse(main_url));
  context.windows.clear();
  for (const std::string& label : labels) {
    entry.label = label;
    context.windows.push_back(entry);
  }
  return context;
}

}  // namespace kirva_desktop_lib::testing
