/*
 * Starts the application: the builder is assembled, the large configuration is built on a thread
 * of its own, and the built application runs until its loop ends. The loop's status then ends the
 * process. The configuration thread and the main thread share one ContextJob, which the thread
 * fills and the main thread reads only after joining.
 */
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "appshell/facilities.h"
#include "context/context.h"
#include "context/embedded_pages.h"
#include "journal/commands.h"
#include "journal/journal.h"
#include "lib/lib.h"
#include "menu/menu.h"

namespace kirva_desktop_lib {

namespace {

constexpr std::size_t kConfigThreadStack = std::size_t{8} * 1024 * 1024;
constexpr const char* kConfigThreadName = "kirva-config";  // at most 15 bytes for Linux

struct ContextJob {
  appshell::EmbeddedAssets pages;
  // Set by the configuration thread; if it is still null after the join, the thread produced
  // nothing.
  std::unique_ptr<appshell::Context> result;
};

void* create_context(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  pthread_setname_np(pthread_self(), kConfigThreadName);
  job->result = std::make_unique<appshell::Context>(context::build_embedded_context(job->pages));
  return nullptr;
}

// The generated configuration is large; it is built on a thread with an explicit 8 MiB stack
// rather than on the main thread's stack.
appshell::Context create_context_on_thread(appshell::EmbeddedAssets pages) {
  ContextJob job{pages, nullptr};
  pthread_attr_t attr;
  pthread_t thread;
  int rc = pthread_attr_init(&attr);
  if (rc == 0) rc = pthread_attr_setstacksize(&attr, kConfigThreadStack);
  if (rc == 0) rc = pthread_create(&thread, &attr, create_context, &job);
  // Destroyed whether or not creation succeeded, since a thread already created does not depend on
  // it.
  pthread_attr_destroy(&attr);
  if (rc != 0)
    appshell::fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  // Joining before reading job.result makes the thread's write visible here. It also keeps `job`,
  // which lives on this stack, alive for as long as the thread uses it.
  pthread_join(thread, nullptr);
  if (!job.result) appshell::fatal("configuration thread ended without a configuration");
  return std::move(*job.result);
}

}  // namespace

appshell::Builder assemble_app() {
  using namespace appshell::window_state;
  Options window_state;
  window_state.flags = REMEMBER_SIZE | REMEMBER_POSITION;  // size and position only
  appshell::Builder builder;
  builder.facility(appshell::opener::init())
      .facility(appshell::deep_link::init())
      .facility(appshell::window_state::init(window_state))
      .manage(std::make_shared<journal::Journal>())
      .invoke_handler(journal::handle_command)
      .on_menu_event(menu::handle_menu_event)
      .setup(setup_app)
      .activate_window(std::string(kMainLabel));
  return builder;
}

void run_app() {
  appshell::Builder builder = assemble_app();
  appshell::Context context = create_context_on_thread(context::embedded_pages());
  appshell::Result<appshell::App> app = builder.build(std::move(context));
  if (!app)
    appshell::fatal("error while running KIRVA application: " + appshell::describe(app.error()));
  // Run events are ignored; all the work happens in the handlers and the setup hook.
  int status = app->run([](appshell::AppHandle&, const appshell::RunEvent&) {});
  std::exit(status);
}

}  // namespace kirva_desktop_lib
