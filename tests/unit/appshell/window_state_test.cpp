// The window size and position store on the mock backend: restoring windows as they become
// ready, following their events, saving at exit and on request, and its page commands.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "appshell/app.h"
#include "appshell/facilities.h"
#include "appshell/testing/mock.h"
#include "appshell/window.h"
#include "facilities/window_state/window_state_file.h"
#include "facilities/window_state/window_state_store.h"
#include "test_support.h"

namespace appshell::window_state {
namespace {

using testing::record;

namespace fs = std::filesystem;

// The origin of the app's own pages; commands are sent from it so the local grant made in start()
// applies.
constexpr const char* kLocal = "appshell://localhost";

class WindowStateTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary configuration home through XDG_CONFIG_HOME, and the store's
  // file is expected at <home>/example.kirva.test/.window-state.json, the identifier coming from
  // test_context.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "window-state-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    config_home_ = pattern;
    // The earlier value, or its absence, is kept so TearDown can put the environment back exactly
    // as it was.
    if (const char* before = getenv("XDG_CONFIG_HOME")) config_home_before_ = before;
    setenv("XDG_CONFIG_HOME", config_home_.c_str(), 1);
    directory_ = config_home_ + "/example.kirva.test";
    path_ = directory_ + "/.window-state.json";
  }

  void TearDown() override {
    // The app is destroyed before its directory is removed, so it is no longer running when the
    // files go.
    app_.reset();
    fs::remove_all(config_home_);
    if (config_home_before_)
      setenv("XDG_CONFIG_HOME", config_home_before_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  // A test may call start twice (the monitor test): emplace destroys the earlier app before
  // building the new one, which then reads the file anew like a restart.
  AppHandle start(uint32_t flags = REMEMBER_SIZE | REMEMBER_POSITION) {
    Options options;
    options.flags = flags;
    Builder builder;
    builder.plugin(init(options));
    Context context = testing::test_context();
    // All three page commands are granted to local pages in every window label ("*"), so command()
    // calls pass access checks and reach the plugin's own argument checks.
    for (const char* command : {"plugin:window-state|filename", "plugin:window-state|restore_state",
                                "plugin:window-state|save_window_state"})
      context.access_rules.allowed_grants[command] = {CommandGrant::for_local({LabelPattern{"*"}})};
    app_.emplace(testing::build(builder, std::move(context)));
    app_->run(nullptr);
    return app_->handle();
  }

  WebviewWindow open(const std::string& label, double x, double y, double width, double height,
                     bool decorations = true) {
    WindowConfig config;
    config.label = label;
    config.url = WebviewUrl::app("index.html");
    config.x = x;
    config.y = y;
    config.width = width;
    config.height = height;
    config.decorations = decorations;
    // Building from a config makes the configured x, y, width and height the window's opening
    // place and size, which a first run records as they are.
    Result<WebviewWindowBuilder> builder = WebviewWindowBuilder::from_config(handle(), config);
    Result<WebviewWindow> window = builder->build();
    if (!window) fatal("test: window not built: " + describe(window.error()));
    return *window;
  }

  AppHandle handle() { return app_->handle(); }
  WindowStateStore& store() { return handle().state<WindowStateStore>(); }
  // at() throws when the store holds no record for the label, so asking for a window the store
  // never saw fails the test.
  WindowRecord saved(const std::string& label) { return store().records().at(label); }
  // The mock's log of set_outer_position and set_inner_size calls, in order; an empty log means
  // nothing was restored.
  std::vector<mock::Call> calls(const std::string& label) {
    return mock::window(handle(), label)->calls;
  }

  void write_file(const std::string& text) {
    fs::create_directories(directory_);
    std::ofstream(path_, std::ios::binary) << text;
  }
  // nullopt when there is no file, so a test can tell "never written" from a file that is empty.
  std::optional<std::string> file_text() {
    std::ifstream file(path_, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  // Used after saves to check that only the final file is left, with no temporary file beside it.
  std::vector<std::string> directory_entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // Commands go out from window "main" at the local origin with the app's bridge key, the
  // arguments given as JSON text.
  mock::IpcAnswer command(const std::string& name, const std::string& args) {
    return mock::fire_ipc(handle(), "main", kLocal, "plugin:window-state|" + name,
                          mock::bridge_key(handle()), mock::json_args(args));
  }

  std::string config_home_, directory_, path_;
  std::optional<std::string> config_home_before_;
  std::optional<App> app_;
};

TEST_F(WindowStateTest, FirstRunRecordsTheWindowAsItIsAndWritesItWhenTheLastWindowCloses) {
  start();
  open("main", 30, 40, 1280, 800);
  EXPECT_TRUE(calls("main").empty()) << "nothing to restore";
  EXPECT_EQ(saved("main"), record(1280, 800, 30, 40));
  EXPECT_FALSE(file_text()) << "only a save writes the file";

  // Closing the only window quits with status 0, and that exit writes the record taken when the
  // window opened.
  mock::fire_window_closed(handle(), "main");

  EXPECT_EQ(mock::quit_status(handle()), 0);
  EXPECT_EQ(file_text(), encode_window_state({{"main", record(1280, 800, 30, 40)}}));
  EXPECT_EQ(directory_entries(), std::vector<std::string>{".window-state.json"})
      << "the temporary file is renamed into place";
}

TEST_F(WindowStateTest, QuittingSavesTheOpenWindowsAsTheyAreNow) {
  start();
  open("main", 0, 0, 1280, 800);
  // Minimized: its size and place at exit are the icon's, not the window's.
  mock::set_window_minimized(handle(), "main", true);
  // While minimized, these moves and resizes describe the icon, so the store ignores them.
  mock::fire_window_moved(handle(), "main", {-32000, -32000});
  mock::fire_window_resized(handle(), "main", {160, 28});
  // journal opens at 10,10 and moves to 50,60, so its record's prev becomes 10,10.
  open("journal", 10, 10, 900, 600);
  mock::fire_window_moved(handle(), "journal", {50, 60});

  // Exiting saves every open window: main at its opening 1280x800 at 0,0, since its minimized
  // events were ignored.
  handle().exit(0);

  std::optional<WindowStateCache> written = decode_window_state(file_text().value_or(""));
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, (WindowStateCache{{"main", record(1280, 800, 0, 0)},
                                        {"journal", record(900, 600, 50, 60, 10, 10)}}));
}

TEST_F(WindowStateTest, ARecordComesBackPositionFirstThenSizeWithoutBeingRecordedAsAMove) {
  write_file(encode_window_state({{"main", record(1100, 700, 200, 100, 5, 6)}}));
  start();
  open("main", 0, 0, 1280, 800);

  // Position is set before size. The mock's echo of these calls does not count as a user move, so
  // prev stays 5,6 instead of becoming the opening place 0,0.
  EXPECT_EQ(calls("main"), (std::vector<mock::Call>{{"set_outer_position", "200,100"},
                                                    {"set_inner_size", "1100,700"}}));
  // The mock reports the restore's own move and resize as a window would.
  EXPECT_EQ(saved("main"), record(1100, 700, 200, 100, 5, 6));
}

// A window system answers a restore's move and resize later, after placing the window where
// it likes first: those events are the restore's, up to the one that shows its result.
TEST_F(WindowStateTest, TheWindowSystemsAnswersToARestoreAreNotRecordedAsMoves) {
  write_file(encode_window_state({{"main", record(1100, 700, 200, 100, 5, 6)}}));
  start();
  // From here the mock holds back move and resize events, so the test fires the window system's
  // answers itself.
  mock::answer_moves_later(handle());
  open("main", 0, 0, 1280, 800);
  EXPECT_EQ(calls("main"), (std::vector<mock::Call>{{"set_outer_position", "200,100"},
                                                    {"set_inner_size", "1100,700"}}));

  // The placement at 40,30 and the resize to 1280x800 come before the event showing the restored
  // result, so neither is recorded.
  mock::fire_window_moved(handle(), "main", {40, 30});  // the window manager's placement
  mock::fire_window_resized(handle(), "main", {1280, 800});
  mock::fire_window_moved(handle(), "main", {200, 100});  // then the restore's place and size
  mock::fire_window_resized(handle(), "main", {1100, 700});
  EXPECT_EQ(saved("main"), record(1100, 700, 200, 100, 5, 6));

  // From the restored place on, moves are the user's.
  mock::fire_window_moved(handle(), "main", {300, 250});
  // Once the restored place 200,100 has been seen, a move to 300,250 is the user's and makes
  // 200,100 the new prev.
  EXPECT_EQ(saved("main"), record(1100, 700, 300, 250, 200, 100));
  mock::fire_window_closed(handle(), "main");
  EXPECT_EQ(file_text(), encode_window_state({{"main", record(1100, 700, 300, 250, 200, 100)}}));
}

TEST_F(WindowStateTest, ARestoreThatChangesNothingLeavesTheNextMoveToTheUser) {
  write_file(encode_window_state({{"main", record(1280, 800, 30, 40, 5, 6)}}));
  start();
  mock::answer_moves_later(handle());
  // The window opens exactly where its record says, so the restore has nothing to wait for and the
  // next move counts: prev becomes 30,40.
  open("main", 30, 40, 1280, 800);

  mock::fire_window_moved(handle(), "main", {300, 250});
  EXPECT_EQ(saved("main"), record(1280, 800, 300, 250, 30, 40));
}

TEST_F(WindowStateTest, ASizeNoMonitorCanShowIsReplacedByTheConfiguredOne) {
  write_file(encode_window_state({{"main", record(20000, 20000, 100, 60, 5, 6)}}));
  start();
  open("main", 0, 0, 1280, 800);

  // 20000x20000 fits on no monitor, so only the place is restored; the record takes the configured
  // 1280x800 and keeps prev 5,6.
  EXPECT_EQ(calls("main"), (std::vector<mock::Call>{{"set_outer_position", "100,60"}}));
  EXPECT_EQ(saved("main"), record(1280, 800, 100, 60, 5, 6));
  // Even when the window is maximized at exit, the size it came back with is the one kept.
  mock::set_window_maximized(handle(), "main", true);
  // Saving while maximized keeps the size the window came back with, 1280x800, rather than the
  // maximized size.
  handle().exit(0);
  EXPECT_EQ(file_text(), encode_window_state({{"main", record(1280, 800, 100, 60, 5, 6)}}));
}

TEST_F(WindowStateTest, AMaximizedRecordComesBackAtThePlaceBeforeItsLastMove) {
  // The record lies maximized at 0,0 with prev 300,200; the restore uses prev, the place before
  // the last move, and leaves the record unchanged.
  WindowRecord maximized = record(1100, 700, 0, 0, 300, 200);
  maximized.maximized = true;
  write_file(encode_window_state({{"main", maximized}}));
  start();
  open("main", 0, 0, 1280, 800);

  EXPECT_EQ(calls("main"), (std::vector<mock::Call>{{"set_outer_position", "300,200"},
                                                    {"set_inner_size", "1100,700"}}));
  // The move the restore made is not one of the user's: the record stays as it was.
  EXPECT_EQ(saved("main"), maximized);
}

TEST_F(WindowStateTest, ARecordOnAMonitorThatIsGoneKeepsTheShellsPlaceButTakesItsSize) {
  write_file(encode_window_state({{"main", record(1100, 700, 2000, 100)}}));
  start();
  // Two monitors: 2000,100 lies on the second, so both steps run.
  mock::set_monitors(handle(),
                     {Monitor{{0, 0}, {1920, 1080}, 1}, Monitor{{1920, 0}, {1280, 1024}, 1}});
  open("main", 0, 0, 1280, 800);
  EXPECT_EQ(calls("main"), (std::vector<mock::Call>{{"set_outer_position", "2000,100"},
                                                    {"set_inner_size", "1100,700"}}));
  mock::fire_window_closed(handle(), "main");

  // Restart with the second monitor gone: 2000,100 is on no monitor, so only the size is set and
  // the window stays where the shell put it.
  start();
  mock::set_monitors(handle(), {Monitor{{0, 0}, {1920, 1080}, 1}});
  open("main", 0, 0, 1280, 800);
  EXPECT_EQ(calls("main"), (std::vector<mock::Call>{{"set_inner_size", "1100,700"}}));
}

TEST_F(WindowStateTest, TheDefaultRecordIsTreatedAsNoRecord) {
  // A default record acts like none: no restore calls, and the window is recorded as it opened.
  write_file(encode_window_state({{"main", WindowRecord{}}}));
  start();
  open("main", 30, 40, 1280, 800);

  EXPECT_TRUE(calls("main").empty());
  EXPECT_EQ(saved("main"), record(1280, 800, 30, 40));
}

TEST_F(WindowStateTest, MovesAndResizesAreFollowedUnlessMinimizedOrMaximized) {
  start();
  open("main", 10, 20, 1280, 800);

  mock::fire_window_moved(handle(), "main", {100, 50});
  EXPECT_EQ(saved("main"), record(1280, 800, 100, 50, 10, 20)) << "the old place becomes prev";
  // A move to the same place leaves prev alone; otherwise prev would be overwritten with 100,50.
  mock::fire_window_moved(handle(), "main", {100, 50});
  EXPECT_EQ(saved("main"), record(1280, 800, 100, 50, 10, 20)) << "no move, no change";
  mock::fire_window_resized(handle(), "main", {1300, 900});
  EXPECT_EQ(saved("main"), record(1300, 900, 100, 50, 10, 20));

  mock::set_window_minimized(handle(), "main", true);
  mock::fire_window_moved(handle(), "main", {-32000, -32000});
  mock::fire_window_resized(handle(), "main", {160, 28});
  EXPECT_EQ(saved("main"), record(1300, 900, 100, 50, 10, 20)) << "minimized: nothing recorded";
  mock::set_window_minimized(handle(), "main", false);

  // Maximized: the move to 0,0 is recorded and 100,50 becomes prev, but the maximized size is not.
  mock::set_window_maximized(handle(), "main", true);
  mock::fire_window_moved(handle(), "main", {0, 0});
  mock::fire_window_resized(handle(), "main", {1920, 1080});
  EXPECT_EQ(saved("main"), record(1300, 900, 0, 0, 100, 50))
      << "maximized: the move is recorded, the size is not";

  // Closed while maximized: the size recorded before stays.
  mock::fire_window_closed(handle(), "main");
  EXPECT_EQ(file_text(), encode_window_state({{"main", record(1300, 900, 0, 0, 100, 50)}}));
}

TEST_F(WindowStateTest, AWindowWithoutFrameIsNeverTakenForAMaximizedOne) {
  start();
  // Without decorations the maximized flag is ignored, so the resize to 1920x1080 is recorded.
  open("main", 10, 20, 1280, 800, /*decorations=*/false);
  mock::set_window_maximized(handle(), "main", true);
  mock::fire_window_resized(handle(), "main", {1920, 1080});
  EXPECT_EQ(saved("main"), record(1920, 1080, 10, 20));
}

TEST_F(WindowStateTest, ALaterWindowGetsItsOwnRecordAndComesBackWhenReopened) {
  start();
  open("main", 0, 0, 1280, 800);
  open("journal", 50, 60, 900, 600);
  mock::fire_window_moved(handle(), "journal", {70, 80});
  mock::fire_window_resized(handle(), "journal", {1000, 650});
  mock::fire_window_closed(handle(), "journal");
  // quit_status gives nothing while a window is still open; only closing the last one quits.
  EXPECT_FALSE(mock::quit_status(handle())) << "main is still open";

  open("journal", 50, 60, 900, 600);
  // Reopened at 50,60, journal comes back to its recorded 70,80 and 1000x650, position first.
  EXPECT_EQ(calls("journal"), (std::vector<mock::Call>{{"set_outer_position", "70,80"},
                                                       {"set_inner_size", "1000,650"}}));
  mock::fire_window_closed(handle(), "journal");
  mock::fire_window_closed(handle(), "main");
  std::optional<WindowStateCache> written = decode_window_state(file_text().value_or(""));
  ASSERT_TRUE(written);
  // prev 50,60 comes from the first opening's move, so the restore's own move did not replace it.
  EXPECT_EQ(written->at("journal"), record(1000, 650, 70, 80, 50, 60));
}

TEST_F(WindowStateTest, AFileThatDoesNotDecodeGivesNoRecordsAndStaysUntilTheNextSave) {
  write_file(R"({"main": {"width": 1, "height": 2, "x": 3, "y": 4, "prev_x": 5}})");
  start();
  open("main", 30, 40, 1280, 800);
  EXPECT_TRUE(calls("main").empty());
  // The undecodable file gave no records; the one record is main's, taken when it opened.
  EXPECT_EQ(store().records().size(), 1u);
  // Reading leaves the undecodable file untouched; only a save replaces it.
  EXPECT_EQ(file_text(), R"({"main": {"width": 1, "height": 2, "x": 3, "y": 4, "prev_x": 5}})");

  mock::fire_window_closed(handle(), "main");
  EXPECT_EQ(file_text(), encode_window_state({{"main", record(1280, 800, 30, 40)}}));
}

TEST_F(WindowStateTest, AWindowThatCannotBeReadEndsTheSaveAndNothingIsWritten) {
  write_file("{}");
  start();
  open("main", 30, 40, 1280, 800);
  mock::fire_window_resized(handle(), "main", {1300, 900});
  // From here every read of main's state fails with this platform error.
  mock::fail_window_reads(handle(), "main", Error{ErrorKind::platform, "the display is gone"});

  // The save ends at the failed read with that error, and neither it nor the exit below writes
  // anything: the file stays "{}" with no temporary file left.
  Status status = save_window_state(handle(), REMEMBER_SIZE | REMEMBER_POSITION);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().kind, ErrorKind::platform);
  handle().exit(0);

  EXPECT_EQ(file_text(), "{}");
  EXPECT_EQ(directory_entries(), std::vector<std::string>{".window-state.json"});
}

TEST_F(WindowStateTest, AFileThatCannotBeReplacedIsAnErrorAndLeavesNoTemporaryFile) {
  start();
  open("main", 30, 40, 1280, 800);
  // With a directory in the file's place the rename cannot succeed: the save fails with platform
  // and removes its temporary file.
  fs::create_directories(path_);  // a folder where the file should be

  Status status = save_window_state(handle(), REMEMBER_SIZE | REMEMBER_POSITION);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().kind, ErrorKind::platform);
  EXPECT_EQ(directory_entries(), std::vector<std::string>{".window-state.json"});

  // A file where the configuration directory should be.
  fs::remove_all(config_home_);
  // A plain file where the configuration home should be means the store's directory cannot be
  // made, so the save fails; the directory is then put back as SetUp left it.
  std::ofstream(config_home_) << "x";
  EXPECT_FALSE(save_window_state(handle(), REMEMBER_SIZE | REMEMBER_POSITION));
  fs::remove(config_home_);
  fs::create_directories(config_home_);
}

TEST_F(WindowStateTest, PageCommandsSaveRestoreAndNameTheFile) {
  start();
  open("main", 30, 40, 1280, 800);

  struct Case {
    std::string name, args;
    bool ok;
    std::string text;
  };
  // Flags outside the known bits are refused by name (64, 4294967295). Values that are not a u32
  // (-1, 1.5, 4294967296) and a missing key fail argument parsing first. restore_state looks up
  // the label before checking its flags.
  const Case cases[] = {
      {"filename", "{}", true, R"(".window-state.json")"},
      {"save_window_state", R"({"flags":64})", false, "Invalid state flags bits: 64"},
      {"save_window_state", R"({"flags":4294967295})", false,
       "Invalid state flags bits: 4294967295"},
      {"save_window_state", R"({"flags":-1})", false,
       "invalid args `flags` for command `save_window_state`: invalid type, expected u32"},
      {"save_window_state", R"({"flags":1.5})", false,
       "invalid args `flags` for command `save_window_state`: invalid type, expected u32"},
      {"save_window_state", R"({"flags":4294967296})", false,
       "invalid args `flags` for command `save_window_state`: invalid type, expected u32"},
      {"save_window_state", "{}", false,
       "invalid args `flags` for command `save_window_state`: command save_window_state missing "
       "required key flags"},
      {"restore_state", R"({"label":"nowhere","flags":3})", false,
       "Couldn't find window with label: nowhere"},
      {"restore_state", R"({"label":"main","flags":64})", false, "Invalid state flags bits: 64"},
  };
  for (const Case& c : cases) {
    mock::IpcAnswer answer = command(c.name, c.args);
    SCOPED_TRACE(c.name + " " + c.args);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.text, c.text);
  }
  // The refused saves wrote nothing.
  EXPECT_FALSE(file_text()) << "no refused command saved";

  // Saving with size only: the record's place stays as it was.
  mock::fire_window_moved(handle(), "main", {500, 400});
  mock::fire_window_resized(handle(), "main", {1300, 900});
  // "null" is a successful answer; the saved place 500,400 with prev 30,40 comes from the move
  // event the store had already followed.
  EXPECT_EQ(command("save_window_state", R"({"flags":1})").text, "null");
  EXPECT_EQ(file_text(), encode_window_state({{"main", record(1300, 900, 500, 400, 30, 40)}}));

  // Restoring applies the window's record: its place, then its size.
  std::size_t before = calls("main").size();
  // Calls made before the restore are counted first so only the restore's own calls are compared
  // below.
  EXPECT_EQ(command("restore_state", R"({"label":"main","flags":3})").text, "null");
  std::vector<mock::Call> all = calls("main");
  std::vector<mock::Call> restored(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  EXPECT_EQ(restored, (std::vector<mock::Call>{{"set_outer_position", "500,400"},
                                               {"set_inner_size", "1300,900"}}));
}

}  // namespace
}  // namespace appshell::window_state
