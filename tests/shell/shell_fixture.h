#pragma once
// A run of the shell on the virtual clock with recording services, a small test level and the
// driver for taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "levels/levels.h"
#include "playscript/driver.h"
#include "runtime/runtime.h"
#include "shell/launch.h"
#include "shell/level_host.h"
#include "shell/mainclass.h"

namespace shelltest {

// A one-view room that follows the level protocol: its view hides the cover and starts its
// counter once; a press on its exit ends it (save and score in the chosen order) and sends the
// shell to the level-complete screen 500 ms later.
class TestLevel : public rt::Clip {
 public:
  TestLevel(int level, bool scoreFirst) : n_(level), scoreFirst_(scoreFirst) {
    addFrameScript(1, [this] { firstView(); });
  }
  int ends = 0;
  bool bgClipAtFirstView = false;  // the shell's bgClip was this level when its first view ran

 private:
  void firstView() {
    stop();
    auto* host = shell::LevelHost::of(*this);
    bgClipAtFirstView = host->bgClip() == this;
    host->setOphideVisible(false);
    if (!started_) {
      started_ = true;
      int n = n_;
      host->tId(n) = rt::setInterval(1000, [host, n] { host->timerFunc(n); }, life());
    }
    if (auto* b = child<rt::Clip>("exit_btn")) b->on(rt::EventType::MouseDown, this, &TestLevel::exit);
  }
  void exit() {
    auto* host = shell::LevelHost::of(*this);
    ++ends;
    if (scoreFirst_) {
      host->scoreFunc(n_);
      host->incFunc();
    } else {
      host->incFunc();
      host->scoreFunc(n_);
    }
    host->setOptionsVisible(false);
    rt::setTimeout(500, [host] { host->gotoEscapePage(); }, life());
  }
  int n_;
  bool scoreFirst_;
  bool started_ = false;
};

inline const char* kTestRoom = R"({"symbols":[
  {"name":"TestExit","shapes":[{"type":"rect","x":-80,"y":-40,"w":160,"h":80,"fill":"#8a5a00"}],
   "children":[{"text":"Exit","x":-80,"y":-15,"w":160,"h":30,"size":24,"colour":"#ffffff","align":"centre"}]},
  {"name":"TestRoom","shapes":[{"type":"rect","x":0,"y":80,"w":1136,"h":480,"fill":"#223344"}],
   "children":[{"name":"exit_btn","symbol":"TestExit","x":568,"y":320}]}
]})";

inline const std::string kPlayMusic = "play sound/music.ogg 2147483647";

inline shell::Settings testSettings() {
  shell::Settings s = shell::Settings::defaults();
  s.levelServer = "http://levels.test";
  return s;
}

// Asks ShellRun for a first run: the store holds no record at all. Not made from {}, so
// ShellRun({}, settings) still means an empty record.
struct NoRecord {
  explicit constexpr NoRecord(int) {}
};
inline constexpr NoRecord kNoRecord{0};

// Asks ShellRun for ads of the test's own making.
struct WithAds {
  explicit WithAds(std::unique_ptr<rt::Ads> a) : ads(std::move(a)) {}
  std::unique_ptr<rt::Ads> ads;
};

// Asks ShellRun for the built-in levels in place of the test rooms, their content read from a
// folder of the test's making.
struct BuiltInLevels {
  explicit BuiltInLevels(std::filesystem::path dir) : contentDir(std::move(dir)) {}
  std::filesystem::path contentDir;
};

// Asks ShellRun for a record store of the test's own making (files in a folder, say).
struct WithRecords {
  explicit WithRecords(std::unique_ptr<rt::RecordStore> s) : store(std::move(s)) {}
  std::unique_ptr<rt::RecordStore> store;
};

struct ShellRun {
  explicit ShellRun(rt::Record::Map preset = {}, shell::Settings settings = testSettings()) {
    memory().preset(shell::kRecordName, std::move(preset));
    launchShell(settings);
  }
  explicit ShellRun(NoRecord, shell::Settings settings = testSettings()) { launchShell(settings); }
  // A run whose ads are the given ones (the desktop's simulated ads, say) instead of recording ones.
  explicit ShellRun(WithAds with, shell::Settings settings = testSettings()) {
    runtime.services.ads = std::move(with.ads);
    launchShell(settings);
  }

  explicit ShellRun(BuiltInLevels with, shell::Settings settings = testSettings()) {
    runtime.contentDir = with.contentDir;
    levels::registerLevels(runtime.classes);
    launchShell(settings, false);
  }
  explicit ShellRun(WithRecords with, shell::Settings settings = testSettings()) {
    runtime.services.records = std::move(with.store);
    launchShell(settings);
  }

  void launchShell(const shell::Settings& settings, bool testRooms = true) {
    shell::registerShell(runtime);
    // Built-in levels 1 to 8 are test rooms; level 8 scores before it saves, as the real one does.
    if (testRooms) {
      runtime.library.loadText(kTestRoom, "test_room.json");
      for (int n = 1; n <= 8; ++n)
        runtime.classes.add("level" + std::to_string(n), [this, n] {
          auto l = std::make_shared<TestLevel>(n, n == 8);
          l->attachSymbol(*runtime.library.find("TestRoom"));
          return l;
        });
    }
    app = shell::launch(runtime, settings);
    m = static_cast<shell::Mainclass*>(app.get());
  }

  rt::MemoryRecordStore& memory() { return static_cast<rt::MemoryRecordStore&>(*runtime.services.records); }
  rt::RecordingSound& sound() { return static_cast<rt::RecordingSound&>(*runtime.services.sound); }
  rt::RecordingBrowser& browser() { return static_cast<rt::RecordingBrowser&>(*runtime.services.browser); }
  rt::RecordingAds& ads() { return static_cast<rt::RecordingAds&>(*runtime.services.ads); }
  rt::RecordingApp& appService() { return static_cast<rt::RecordingApp&>(*runtime.services.app); }
  rt::ScriptedDownloader& downloads() { return static_cast<rt::ScriptedDownloader&>(*runtime.services.downloads); }

  driver::Hooks hooks() {
    driver::Hooks h;
    // The shell is launched already; boot runs it to the menu.
    h.boot = [](rt::Runtime&) {};
    h.booted = [](rt::Runtime& r) { return shell::shellOf(r)->frameLabel() == "playPage"; };
    h.shellLabel = [](rt::Runtime& r) { return shell::shellOf(r)->currentLabel(); };
    h.record = [](rt::Runtime& r) { return shell::shellOf(r)->sharedObj; };
    return h;
  }
  // Runs driver commands, one a line; fails the test on the first that does not hold.
  void play(const std::string& script) {
    driver::Driver d(runtime, hooks());
    std::ostringstream err;
    EXPECT_TRUE(d.run(script, "steps", err)) << err.str();
  }
  // Plays a script file of tests/shell/scripts through the driver.
  void playFile(const std::string& file) {
    std::ifstream in(std::string(TB_TEST_DIR) + "/shell/scripts/" + file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    driver::Driver d(runtime, hooks());
    std::ostringstream err;
    EXPECT_TRUE(d.run(text.str(), file, err)) << err.str();
  }
  void toMenu() {
    for (int i = 0; i < 60 * 5 && m->frameLabel() != "playPage"; ++i) runtime.advance(rt::Runtime::frameMs());
    ASSERT_EQ(m->frameLabel(), "playPage");
  }
  // From the menu into level n's play screen, with the level started.
  void startLevel(int n) {
    m->lev = n;
    m->gotoAndStop("addlevel");
    runtime.advance(50);
  }
  std::optional<std::string> stored(const std::string& key) {
    const auto* map = memory().stored(shell::kRecordName);
    if (!map || !map->count(key)) return std::nullopt;
    return rt::describe(map->at(key));
  }
  rt::Clip* clip(const std::string& path) { return dynamic_cast<rt::Clip*>(m->findPath(path)); }
  int count(const std::vector<std::string>& calls, const std::string& what) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
  }

  rt::Runtime runtime;
  std::shared_ptr<rt::Clip> app;
  shell::Mainclass* m = nullptr;
};

}  // namespace shelltest
