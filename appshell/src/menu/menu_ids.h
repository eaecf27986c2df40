// Ids that the shell gives the menu items it makes itself.
#pragma once

#include <string>

namespace appshell::menu {

// A fresh id, unique in the process. The application's ids are kebab case and never begin
// with an underscore, so the two never meet.
std::string generated_id();

}  // namespace appshell::menu
