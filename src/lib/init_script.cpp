#include <string>

#include "lib/lib.h"
#include "reporting_script_js.h"

namespace kirva_desktop_lib {

std::string compose_initialization_script(std::string_view version) {
  std::string script = "window.__KIRVA_DESKTOP__ = ";
  // The version text needs no escaping: digits and dots.
  script += '"';
  script += version;
  script += '"';
  script += ";\nif (document.documentElement) document.documentElement.dataset.desktop = \"1\";\n";
  script += kReportingScript;
  return script;
}

}  // namespace kirva_desktop_lib
