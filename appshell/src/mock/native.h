// The mock backend's native objects: plain records in memory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appshell/testing/mock.h"
#include "core/backend.h"

namespace appshell::backend {

struct NativeApp;

struct NativeWindow {
  AppCore* core = nullptr;
  NativeApp* app = nullptr;
  mock::WindowInfo info;
  PhysicalSize inner_size;
  PhysicalPosition position;
  bool maximized = false;
  bool minimized = false;
  bool focused = false;
  bool fullscreen = false;
  bool devtools_open = false;
  std::optional<Error> read_failure;  // what reading its size or place answers, when set
};

struct NativeApp {
  AppCore* core = nullptr;
  std::string app_id;
  std::optional<int> quit_status;
  std::optional<Error> next_window_failure;
  std::vector<Monitor> monitors{Monitor{{0, 0}, {1920, 1080}, 1.0}};
  // Moves and resizes asked through the shell are only recorded; the test reports them.
  bool moves_answered_later = false;
  // Every window ever created, closed ones too, so tests can read what a closed window was
  // asked; freed with the application.
  std::vector<std::unique_ptr<NativeWindow>> windows;
  std::optional<menu::Menu> menu_bar;  // the last one set
};

}  // namespace appshell::backend
