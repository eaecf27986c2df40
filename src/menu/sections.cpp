// The system's own menu items and the submenus they belong to.
#include "menu/menu.h"

namespace kirva_desktop_lib::menu {
namespace {

constexpr MenuEntry kEntries[] = {
    {"release-notes", "Notes de version", std::nullopt},
    {"check-update", "Vérifier les mises à jour", std::nullopt},
    {"journal", "Journal", std::nullopt},
    {"relaunch", "Relancer l'app", "CmdOrCtrl+Shift+R"},
    {"reload", "Recharger", "CmdOrCtrl+R"},
    {"back", "Précédent", "CmdOrCtrl+["},
    {"forward", "Suivant", "CmdOrCtrl+]"},
    {"home", "Accueil", "CmdOrCtrl+Shift+H"},
    {"web", "KIRVA sur le web", std::nullopt},
};

// Each section takes a run of consecutive entries.
constexpr std::span<const MenuEntry> kAll(kEntries);

constexpr MenuSection kSections[] = {
    {"KIRVA", kAll.subspan(0, 4)},
    {"Affichage", kAll.subspan(4, 1)},
    {"Navigation", kAll.subspan(5, 3)},
    {"Aide", kAll.subspan(8, 1)},
};

}  // namespace

constinit const std::span<const MenuSection> MENU_SECTIONS(kSections);

}  // namespace kirva_desktop_lib::menu
