// What the backend asks of the desktop beyond windows: opening an address with the user's
// default handler, and starting the application anew.
#include <gio/gio.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "core/backend.h"
#include "native.h"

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

constexpr const char* kRunningImage = "/proc/self/exe";

// The name the process was started with, given to the new instance as its own.
std::string own_argv0() {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string first;
  std::getline(cmdline, first, '\0');
  return first;
}

// Gives up the application's name on the session bus and waits until the bus has done so. The
// new instance then becomes the primary one, instead of finding this one, which is ending, and
// handing its launch over to it.
void release_bus_name(NativeApp& app) {
  GApplication* application = G_APPLICATION(app.application.get());
  GDBusConnection* bus = g_application_get_dbus_connection(application);
  const char* name = g_application_get_application_id(application);
  if (!bus || !name) return;  // not registered on a bus: nothing to give up
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      nullptr);
  if (answer) g_variant_unref(answer);
}

// Starts `path` with standard input, output and error only: every other descriptor of this
// process (the bus, the display, the web processes' channels...) is closed in the new one.
int spawn_alone(const char* path, char* argv0) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  char* argv[] = {argv0, nullptr};
  pid_t pid = 0;
  if (error == 0) error = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

// After an upgrade replaced the file, /proc/self/exe names the running image "<path>
// (deleted)"; the file now at <path> is the one to start. A file whose name really ends that
// way is told apart by being the running image itself.
std::string installed_executable() {
  char target[PATH_MAX];
  ssize_t length = readlink(kRunningImage, target, sizeof target - 1);
  if (length <= 0) return {};
  std::string path(target, static_cast<size_t>(length));
  struct stat running {};
  struct stat named {};
  if (stat(kRunningImage, &running) == 0 && stat(path.c_str(), &named) == 0 &&
      running.st_dev == named.st_dev && running.st_ino == named.st_ino)
    return path;
  constexpr std::string_view kReplaced = " (deleted)";
  if (path.ends_with(kReplaced)) path.resize(path.size() - kReplaced.size());
  return path;
}

// The new instance runs the executable installed where this one was started from, and starts
// while this one ends at once, without exit processing. Only when that file is gone does it
// run the image that is running now.
void relaunch(NativeApp* app) {
  std::string argv0 = own_argv0();
  if (app) release_bus_name(*app);
  int error = ENOENT;
  if (app && !app->executable.empty()) error = spawn_alone(app->executable.c_str(), argv0.data());
  if (error == ENOENT) error = spawn_alone(kRunningImage, argv0.data());
  if (error != 0) {
    std::fprintf(stderr, "relaunch failed: %s\n", std::strerror(error));
    _exit(1);
  }
  _exit(0);
}

}  // namespace appshell::backend
