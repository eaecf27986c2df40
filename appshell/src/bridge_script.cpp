/*
 * Copies the built-in bridge script and writes the launch key over the first placeholder only; a
 * script without one stops the process.
 */
#include "bridge_script.h"

#include "appshell/app.h"
#include "scripts/bridge_js.h"

namespace appshell {

std::string bridge_script(std::string_view key) {
  constexpr std::string_view kPlaceholder = "__APPSHELL_BRIDGE_KEY__";
  std::string script(kBridgeScript);
  size_t at = script.find(kPlaceholder);
  if (at == std::string::npos) fatal("the bridge script has no place for the key");
  script.replace(at, kPlaceholder.size(), key);
  return script;
}

}  // namespace appshell
