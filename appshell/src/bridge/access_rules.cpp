/*
 * Decides which callers and windows a command grant covers. Window labels are matched as shell
 * globs through fnmatch. Remote callers' addresses are matched by a compiled URL pattern, which is
 * shared between copies of a grant along with a memo of earlier answers. compile_remote_pattern
 * widens the unspecified parts of a pattern before compiling it. The two CommandGrant factories
 * build local and remote grants, and the remote one compiles its pattern at once.
 */
#include "appshell/access_rules.h"

#include <fnmatch.h>

#include "appshell/app.h"
#include "bridge/pattern_memo.h"
#include "bridge/remote_pattern.h"
#include "urlkit/url_pattern.h"

namespace appshell {

bool LabelPattern::matches(std::string_view label) const {
  // fnmatch needs NUL-terminated texts; a label with an embedded NUL matches nothing.
  if (label.find('\0') != std::string_view::npos) return false;
  // Flags 0: a `*` also crosses `/`, and a leading dot gets no special treatment.
  return fnmatch(text.c_str(), std::string(label).c_str(), 0) == 0;
}

bool RemotePattern::matches(std::string_view address) const {
  // A pattern that was never compiled admits no address.
  if (!compiled) return false;
  // The memo keeps each address's verdict, so an address is tested against the compiled pattern
  // once and later calls reuse the stored answer.
  if (memo)
    if (std::optional<bool> known = memo->find(address)) return *known;
  const bool matched = compiled->test(address);
  if (memo) memo->remember(address, matched);
  return matched;
}

RemotePattern compile_remote_pattern(std::string text) {
  auto init = urlkit::parse_constructor_string(text);
  // A pattern text that does not parse stops the process through fatal, with the library's reason
  // and the text in the message.
  if (!init)
    fatal("called `Result::unwrap()` on an `Err` value: " + init.error().message + " (" + text +
          ")");
  // A missing or empty part becomes `*`, and a pathname of just "/" does too. So a pattern naming
  // only a host admits every path, query and fragment on that host.
  auto defaulted = [](std::optional<std::string>& part, bool slash_too) {
    if (!part || part->empty() || (slash_too && *part == "/")) part.emplace(1, '*');
  };
  defaulted(init->search, false);
  defaulted(init->hash, false);
  defaulted(init->pathname, true);
  auto pattern = urlkit::UrlPattern::compile(*init);
  if (!pattern)
    fatal("called `Result::unwrap()` on an `Err` value: " + pattern.error().message + " (" + text +
          ")");
  return RemotePattern{std::move(text),
                       std::make_shared<const urlkit::UrlPattern>(std::move(*pattern)),
                       std::make_shared<PatternMemo>()};
}

CommandGrant CommandGrant::for_local(std::vector<LabelPattern> windows) {
  CommandGrant grant;
  grant.caller = Caller::local;
  grant.window_patterns = std::move(windows);
  return grant;
}

CommandGrant CommandGrant::for_remote(std::string url_pattern, std::vector<LabelPattern> windows) {
  CommandGrant grant;
  grant.caller = Caller::remote;
  // The pattern is compiled here, so a bad pattern stops the process as soon as the grant is
  // built.
  grant.url_pattern = compile_remote_pattern(std::move(url_pattern));
  grant.window_patterns = std::move(windows);
  return grant;
}

}  // namespace appshell
