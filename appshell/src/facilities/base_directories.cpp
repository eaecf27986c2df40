/*
 * Resolves the user's and the application's base directories on Linux from environment variables,
 * the password database, user-dirs.dirs and /proc/self/exe. Most directories come from XDG
 * variables, with a fallback under the home directory. User directories such as Downloads are read
 * from the config file, and application directories append the identifier. Any step that finds
 * nothing yields nullopt, which passes up unchanged through the nesting helpers.
 */
#include "facilities/base_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace appshell {
namespace {

// An unset variable and an empty one both count as absent.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> home() {
  if (auto value = env("HOME")) return value;
  // When HOME is unset or empty, the password entry of the real user id supplies the home
  // directory.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::nullopt;
}

// An XDG base directory: the variable when it holds an absolute path, else HOME + fallback.
std::optional<std::string> xdg_home(const char* variable, const char* fallback) {
  // A relative value is ignored. For example, XDG_CACHE_HOME=cache with HOME=/home/u gives
  // /home/u/.cache.
  if (auto value = env(variable); value && value->starts_with('/')) return value;
  auto base = home();
  if (!base) return std::nullopt;
  return *base + "/" + fallback;
}

// A user directory from user-dirs.dirs: lines such as XDG_DOWNLOAD_DIR="$HOME/Downloads".
std::optional<std::string> user_dir(const std::string& name) {
  auto config = xdg_home("XDG_CONFIG_HOME", ".config");
  auto base = home();
  if (!config || !base) return std::nullopt;
  std::ifstream file(*config + "/user-dirs.dirs");
  std::string line;
  std::string prefix = "XDG_" + name + "_DIR=\"";
  while (std::getline(file, line)) {
    // Only a line whose value ends with the closing quote is taken, and the first such line
    // decides the result; a missing file reads as no lines.
    if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
    // This strips the prefix and the closing quote: the line XDG_DOWNLOAD_DIR="$HOME/Downloads"
    // leaves $HOME/Downloads.
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // Only a leading $HOME is expanded, so with home /home/u the value becomes /home/u/Downloads.
    if (value.starts_with("$HOME")) value = *base + value.substr(5);
    // If the first matching line is not absolute, the search ends with nothing instead of trying
    // later lines.
    if (!value.starts_with('/')) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

// Absence passes through, so calls can nest, as app_log does with two levels.
std::optional<std::string> below(std::optional<std::string> base, std::string_view child) {
  if (!base) return std::nullopt;
  return *base + "/" + std::string(child);
}

std::optional<std::string> executable_folder() {
  std::error_code error;
  // Reads the /proc/self/exe link; any error, such as /proc being unavailable, gives nothing.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path.parent_path().string();
}

}  // namespace

// Accepts only 1 through 23, which relies on the enumerators being contiguous from audio to
// template_.
std::optional<BaseDirectory> base_directory_named(int number) {
  if (number < static_cast<int>(BaseDirectory::audio) ||
      number > static_cast<int>(BaseDirectory::template_))
    return std::nullopt;
  return static_cast<BaseDirectory>(number);
}

std::optional<std::string> base_directory(BaseDirectory directory, std::string_view identifier) {
  switch (directory) {
    case BaseDirectory::audio:
      return user_dir("MUSIC");
    case BaseDirectory::cache:
      return xdg_home("XDG_CACHE_HOME", ".cache");
    case BaseDirectory::config:
      return xdg_home("XDG_CONFIG_HOME", ".config");
    case BaseDirectory::data:
    // data and local_data resolve alike, as do app_data and app_local_data below.
    case BaseDirectory::local_data:
      return xdg_home("XDG_DATA_HOME", ".local/share");
    case BaseDirectory::document:
      return user_dir("DOCUMENTS");
    case BaseDirectory::download:
      return user_dir("DOWNLOAD");
    case BaseDirectory::picture:
      return user_dir("PICTURES");
    case BaseDirectory::public_share:
      return user_dir("PUBLICSHARE");
    case BaseDirectory::video:
      return user_dir("VIDEOS");
    case BaseDirectory::resource:
      return executable_folder();
    case BaseDirectory::temp:
      // TMPDIR unset or empty gives /tmp; unlike the XDG variables, it gets no absolute-path
      // check.
      return env("TMPDIR").value_or("/tmp");
    case BaseDirectory::app_config:
      return below(xdg_home("XDG_CONFIG_HOME", ".config"), identifier);
    case BaseDirectory::app_data:
    case BaseDirectory::app_local_data:
      return below(xdg_home("XDG_DATA_HOME", ".local/share"), identifier);
    case BaseDirectory::app_cache:
      return below(xdg_home("XDG_CACHE_HOME", ".cache"), identifier);
    case BaseDirectory::app_log:
      // For example, identifier notes with XDG_DATA_HOME unset and HOME=/home/u gives
      // /home/u/.local/share/notes/logs.
      return below(below(xdg_home("XDG_DATA_HOME", ".local/share"), identifier), "logs");
    case BaseDirectory::desktop:
      return user_dir("DESKTOP");
    case BaseDirectory::executable:
      return xdg_home("XDG_BIN_HOME", ".local/bin");
    case BaseDirectory::font:
      return below(xdg_home("XDG_DATA_HOME", ".local/share"), "fonts");
    case BaseDirectory::home:
      return home();
    case BaseDirectory::runtime:
      // No fallback: the result is absent when XDG_RUNTIME_DIR is unset or empty.
      return env("XDG_RUNTIME_DIR");
    case BaseDirectory::template_:
      return user_dir("TEMPLATES");
  }
  // Reached only for a value outside the enumerators.
  return std::nullopt;
}

}  // namespace appshell
