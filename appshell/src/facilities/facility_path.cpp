// The built-in path group: base directories, and path texts taken apart, joined, normalised
// and resolved, lexically (nothing is looked up on disk).
#include <filesystem>
#include <string>
#include <vector>

#include "appshell/app.h"
#include "facilities/base_directories.h"
#include "facilities/facility_commands.h"

namespace appshell {
namespace {

namespace fs = std::filesystem;

// The path with its trailing separators removed, the root excepted.
fs::path trimmed(std::string text) {
  while (text.size() > 1 && text.ends_with('/')) text.pop_back();
  // Trimming keeps "a/b/" from having an empty filename: "a/b/" becomes "a/b", whose filename is
  // "b" and parent "a", while "/" stays "/".
  return fs::path(text);
}

std::optional<std::vector<std::string>> arg_paths(CommandCall& call) {
  std::optional<nlohmann::json> paths = arg_value(call, "paths");
  if (!paths) return std::nullopt;
  std::vector<std::string> texts;
  if (paths->is_array()) {
    for (const nlohmann::json& path : *paths) {
      // The loop stops at the first non-string, so a size mismatch means some element was not a
      // string: ["a", 1] collects one text for two items and is rejected.
      if (!path.is_string()) break;
      texts.push_back(path.get<std::string>());
    }
    if (texts.size() == paths->size()) return texts;
  }
  reject_arg(call, "paths", "invalid type, expected a sequence of strings");
  return std::nullopt;
}

void basename(CommandCall& call) {
  std::optional<std::string> path = arg_string(call, "path");
  if (!path) return;
  bool failed = false;
  std::optional<std::string> ext = arg_optional_string(call, "ext", failed);
  if (failed) return;
  std::string name = trimmed(*path).filename().string();
  // An empty path or the root has no name and is refused.
  if (name.empty() || name == "/") return call.responder.reject("Couldn't get the basename");
  // The suffix is cut only when it matches: "file.tar.gz" with ".gz" gives "file.tar", while
  // ".zip" leaves the name whole.
  if (ext && name.ends_with(*ext)) name.resize(name.size() - ext->size());
  reply(call, name);
}

void dirname(CommandCall& call) {
  std::optional<std::string> path = arg_string(call, "path");
  if (!path) return;
  fs::path trimmed_path = trimmed(*path);
  // "/" has no relative part and "a" has no parent, so both are refused; "/a/" trims to "/a" and
  // answers "/".
  if (!trimmed_path.has_relative_path() || !trimmed_path.has_parent_path())
    return call.responder.reject("Couldn't get the parent directory");
  reply(call, trimmed_path.parent_path().string());
}

void extname(CommandCall& call) {
  std::optional<std::string> path = arg_string(call, "path");
  if (!path) return;
  std::string extension = fs::path(*path).extension().string();
  // An empty extension or a lone dot, as for "file." or ".bashrc", is refused; "a.tar.gz" answers
  // "gz" without its dot.
  if (extension.size() < 2) return call.responder.reject("Couldn't get the extension of the file");
  reply(call, extension.substr(1));
}

void is_absolute(CommandCall& call) {
  if (std::optional<std::string> path = arg_string(call, "path"))
    reply(call, fs::path(*path).is_absolute());
}

std::string normal_text(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  // Normalising an empty path gives an empty text, shown as "."; joining no paths therefore
  // answers ".".
  return text.empty() ? "." : text;
}

void join(CommandCall& call) {
  std::optional<std::vector<std::string>> paths = arg_paths(call);
  if (!paths) return;
  fs::path joined;
  // An absolute piece replaces what came before: ["a", "/b", "c"] joins to "/b/c".
  for (const std::string& path : *paths) joined /= path;
  reply(call, normal_text(joined));
}

void normalize(CommandCall& call) {
  if (std::optional<std::string> path = arg_string(call, "path")) reply(call, normal_text(*path));
}

void resolve(CommandCall& call) {
  std::optional<std::vector<std::string>> paths = arg_paths(call);
  if (!paths) return;
  std::error_code error;
  // Pieces are applied to the process's working directory: from "/home/u", ["x", "../y"] resolves
  // to "/home/u/y".
  fs::path resolved = fs::current_path(error);
  if (error) return call.responder.reject("Couldn't get the current directory");
  for (const std::string& path : *paths) resolved /= path;
  reply(call, normal_text(resolved));
}

void resolve_directory(CommandCall& call) {
  std::optional<double> directory = arg_number(call, "directory");
  if (!directory) return;
  bool failed = false;
  std::optional<std::string> path = arg_optional_string(call, "path", failed);
  if (failed) return;
  // Out-of-range numbers become 0 and then fail the equality check below, as do fractions: 70
  // gives 0 and 2.5 gives 2, and either answers "unknown path".
  int number = *directory >= 1 && *directory <= 64 ? static_cast<int>(*directory) : 0;
  std::optional<BaseDirectory> named =
      number == *directory ? base_directory_named(number) : std::nullopt;
  std::optional<std::string> base =
      named ? base_directory(*named, call.app.config().identifier) : std::nullopt;
  if (!base) return call.responder.reject("unknown path");
  fs::path resolved(*base);
  // An empty or absent path leaves the base as it is; an absolute path replaces it.
  if (path && !path->empty()) resolved /= *path;
  reply(call, resolved.string());
}

constexpr CommandEntry kCommands[] = {
    {"basename", basename}, {"dirname", dirname},
    {"extname", extname},   {"is_absolute", is_absolute},
    {"join", join},         {"normalize", normalize},
    {"resolve", resolve},   {"resolve_directory", resolve_directory},
};

}  // namespace

std::span<const CommandEntry> path_commands() {
  return kCommands;
}

}  // namespace appshell
