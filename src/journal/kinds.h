// The kinds of journal entry, in one list. The native code writes its entries under these
// names, the reporting script its own, and the journal page colours rows by them: a unit test
// checks the page's list and the script's kinds against this one. A new kind goes here first.
#pragma once

#include <string_view>

namespace kirva_desktop_lib::journal {

inline constexpr std::string_view kKindNavigation = "navigation";    // a navigation decided
inline constexpr std::string_view kKindPage = "page";                // a page load, a page error
inline constexpr std::string_view kKindLink = "lien";                // a deep link received
inline constexpr std::string_view kKindDownload = "téléchargement";  // a download handed on
inline constexpr std::string_view kKindConsole = "console";          // a console error
inline constexpr std::string_view kKindHttp = "http";                // a failed request
inline constexpr std::string_view kKindRoute = "route";              // an in-page route change
// Written by no code of the system: the journal page's own row when it cannot read the journal.
inline constexpr std::string_view kKindJournal = "journal";

inline constexpr std::string_view kKinds[] = {
    kKindNavigation, kKindPage, kKindLink,  kKindDownload,
    kKindConsole,    kKindHttp, kKindRoute, kKindJournal,
};

}  // namespace kirva_desktop_lib::journal
