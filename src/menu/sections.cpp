// The system's own menu items, each under the title of the submenu it goes into. A new item is
// one more row of its section; a new section is one more array and one more row of kSections.
#include "menu/menu.h"

namespace kirva_desktop_lib::menu {
namespace {

// The application submenu ("KIRVA" is the name the shell gives it).
constexpr MenuEntry kApplicationEntries[] = {
    {"release-notes", "Notes de version", std::nullopt},
    {"check-update", "Vérifier les mises à jour", std::nullopt},
    {"journal", "Journal", std::nullopt},
    {"relaunch", "Relancer l'app", "CmdOrCtrl+Shift+R"},
};

constexpr MenuEntry kViewEntries[] = {
    {"reload", "Recharger", "CmdOrCtrl+R"},
};

constexpr MenuEntry kNavigationEntries[] = {
    {"back", "Précédent", "CmdOrCtrl+["},
    {"forward", "Suivant", "CmdOrCtrl+]"},
    {"home", "Accueil", "CmdOrCtrl+Shift+H"},
};

constexpr MenuEntry kHelpEntries[] = {
    {"web", "KIRVA sur le web", std::nullopt},
};

constexpr MenuSection kSections[] = {
    {"KIRVA", kApplicationEntries},
    {"Affichage", kViewEntries},
    {"Navigation", kNavigationEntries},
    {"Aide", kHelpEntries},
};

}  // namespace

constinit const std::span<const MenuSection> kMenuSections(kSections);

}  // namespace kirva_desktop_lib::menu
