// What the backend asks of the desktop beyond windows: opening an address with the user's
// default handler, and starting the application anew.
#include <gio/gio.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/backend.h"

extern char** environ;

namespace appshell::backend {

Status open_uri(std::string_view uri) {
  std::string text(uri);
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) return {};
  std::string message = error ? error->message : "no application opens " + text;
  g_clear_error(&error);
  return make_error(ErrorKind::platform, message);
}

namespace {
// The name the process was started with, given to the new instance as its own.
std::string own_argv0() {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string first;
  std::getline(cmdline, first, '\0');
  return first;
}
}  // namespace

// The new instance starts while this one ends at once, without exit processing; it becomes
// the primary instance on the session bus once this process has gone.
void relaunch() {
  std::string argv0 = own_argv0();
  char* argv[] = {argv0.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
  if (error != 0) {
    std::fprintf(stderr, "relaunch failed: %s\n", std::strerror(error));
    _exit(1);
  }
  _exit(0);
}

}  // namespace appshell::backend
