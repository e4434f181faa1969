// Downloaded levels: fetched from a loopback server, checked against their digest, loaded and
// counted; failures leave the indicator up with no counter running.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "runtime/services/curl_downloader.h"
#include "runtime/services/digest.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace std::chrono_literals;

// A one-view room: tapping its exit saves, scores and leaves for the level-complete screen.
std::string sampleModule(int n) {
  // Inside the raw string \n stays a backslash and an n, which the JSON parser later turns into
  // the script's line breaks. The result depends on n alone, so a digest taken in one place
  // matches the bytes served in another. For 12 the script calls shell.scoreFunc12.
  return R"({"format":1,"main":"Room","library":{"symbols":[
  {"name":"Door","shapes":[{"type":"rect","x":-90,"y":-60,"w":180,"h":120,"fill":"#7c3aed"}],
   "children":[{"text":"Exit","x":-90,"y":-15,"w":180,"h":30,"size":24,"colour":"#ffffff","align":"centre"}]},
  {"name":"Room","shapes":[{"type":"rect","x":0,"y":80,"w":1136,"h":480,"fill":"#1f2937"}],
   "children":[{"name":"exit_btn","symbol":"Door","x":568,"y":320}]}]},
 "script":"shell.hideOphide()\nroot:child('exit_btn'):on('down', function()\n  shell.incFunc()\n  shell.scoreFunc)" +
         std::to_string(n) + R"(()\n  shell.hideOptions()\n  setTimeout(500, function() shell.escapepage() end)\nend)\n"})";
}

// Serves modules on a loopback port from its own thread for as long as the object lives. Level 12
// is served intact, level 14 damaged, and level 13 has no route and so gets a 404.
class LevelServer {
 public:
  LevelServer() {
    svr_.set_keep_alive_timeout(1);
    svr_.Get("/games/tollbarrow/level12.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(sampleModule(12), "application/json");
    });
    svr_.Get("/games/tollbarrow/level14.json", [](const httplib::Request&, httplib::Response& res) {
      std::string body = sampleModule(14);
      // Flips the lowest bit of the middle byte. The length stays the same, so the digest is what
      // has to notice the change.
      body[body.size() / 2] ^= 0x01;
      res.set_content(body, "application/json");
    });
    // The system picks a free port. Binding here, before the thread starts, means that port_ is
    // known and is not written again while the thread runs.
    port_ = svr_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("could not bind a loopback port");
    // The thread holds this, so the object must neither move nor be copied.
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    // Waits up to about five seconds for the server to run. Without it, a server destroyed right
    // after construction could be told to stop before it had begun to listen.
    for (int i = 0; i < 5000 && !svr_.is_running(); ++i) std::this_thread::sleep_for(1ms);
  }
  LevelServer(const LevelServer&) = delete;
  LevelServer& operator=(const LevelServer&) = delete;
  ~LevelServer() {
    // Stopping makes the listening call return, and only then can join finish. The join is
    // required, as destroying a thread that is still joinable ends the program.
    svr_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 private:
  httplib::Server svr_;
  int port_ = 0;
  std::thread thread_;
};

shell::Settings serverSettings(const std::string& address) {
  shell::Settings s = testSettings();
  s.levelServer = address;
  // The digests are those of the intact modules, also for 13 and 14, so these levels fail at the
  // fetch or at the check and not for want of a digest.
  for (int n : {12, 13, 14}) s.moduleDigests[static_cast<std::size_t>(n)] = rt::sha256Hex(sampleModule(n));
  return s;
}

// Starts level n and runs the clock until its download has been answered.
void startAndAwait(ShellRun& run, int n) {
  auto curl = std::make_unique<rt::CurlDownloader>();
  // The raw pointer is taken before ownership moves to the run and stays valid while the run keeps
  // this downloader. Every call installs a new one.
  auto* downloads = curl.get();
  run.runtime.services.downloads = std::move(curl);
  run.startLevel(n);
  // The transfer takes real time while the run has its own clock. Each pass therefore advances one
  // frame and sleeps a millisecond, with the limit measured in real time.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (downloads->pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    run.runtime.advance(rt::Runtime::frameMs());
    std::this_thread::sleep_for(1ms);
  }
  // A failed ASSERT leaves this helper only; the calling test carries on.
  ASSERT_EQ(downloads->pending(), 0u) << "the download of level " << n << " never finished";
  run.runtime.advance(rt::Runtime::frameMs());
}

TEST(Modules, TheRightModuleLoadsAndCountsItsLevel) {
  LevelServer server;
  ShellRun run({}, serverSettings(server.address()));
  run.toMenu();
  rt::Clip* before = run.m->bgClip();
  startAndAwait(run, 12);
  ASSERT_NE(run.m->runningModule(), nullptr);
  EXPECT_EQ(run.m->bgClip(), before);  // a module is not the built-in level
  run.play("expect visible loader_mc no\nexpect visible ophide no\nwait 3000\n");
  // The 3000 ms wait gives three counts for level 12 and none for level 1.
  EXPECT_EQ(run.m->timeCounts[12], 3);
  EXPECT_EQ(run.m->timeCounts[1], 0);
  // The options panel stops and restarts this level's counter only.
  run.play("tap options\nwait 5000\ntap closeOp\nwait 1000\n");
  // The 5000 ms with the panel open add nothing, and the 1000 ms after it closes add one: 3 + 1 =
  // 4.
  EXPECT_EQ(run.m->timeCounts[12], 4);
  // The 500 ms wait after the tap matches the script's setTimeout, which calls escapepage and ends
  // the module.
  run.play("wait 500\ntap exit_btn\nexpect visible options no\nwait 500\nexpect frame escapepage\n"
           "expect text levelscore_txt 1250000\nexpect record gameScore12 1250000\nexpect record timeCount12 4\n");
  EXPECT_EQ(run.m->runningModule(), nullptr);
  // Started again: downloaded anew.
  run.play("tap nextbtnn\n");
  startAndAwait(run, 12);
  EXPECT_NE(run.m->runningModule(), nullptr);
}

TEST(Modules, FailuresLeaveTheIndicatorAndNoCounter) {
  LevelServer server;
  // A port nobody listens on: a server started and stopped.
  int closedPort = 0;
  {
    // Its port was really bound and is free again after this block, so a connection to it is
    // refused.
    LevelServer gone;
    closedPort = gone.port();
  }
  // The three cases fail at different stages: at the digest check, at the server's answer and at
  // the connection.
  struct Case { const char* what; std::string address; int level; } cases[] = {
      {"one changed byte", server.address(), 14},
      {"not found", server.address(), 13},
      {"refused connection", "http://127.0.0.1:" + std::to_string(closedPort), 12},
  };
  for (const auto& c : cases) {
    // A new run for each case, so no state of an earlier failure can pass for the expected one.
    ShellRun run({}, serverSettings(c.address));
    run.toMenu();
    testing::internal::CaptureStderr();
    startAndAwait(run, c.level);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("level " + std::to_string(c.level)), std::string::npos) << c.what << ": " << log;
    // Long enough for three counts if a counter were running.
    run.runtime.advance(3000);
    EXPECT_EQ(run.m->runningModule(), nullptr) << c.what;
    EXPECT_TRUE(run.clip("loader_mc")->visible) << c.what;
    EXPECT_EQ(run.clip("loader_mc")->currentLabel(), "failed") << c.what << ": the sign says so";
    EXPECT_EQ(run.m->timeCounts[static_cast<std::size_t>(c.level)], 0) << c.what;
    EXPECT_EQ(run.clip("cont_mc")->numChildren(), 0) << c.what;
    // The way out is the options panel.
    run.play("tap options\nwait 600\ntap levelSelectBtn\nexpect frame levelpage\n");
  }
}

TEST(Modules, NoDigestNoDownload) {
  ShellRun run;
  run.toMenu();
  run.startLevel(9);
  run.runtime.advance(1000);
  // An empty list shows that no request was made at all, not that one was made and failed.
  EXPECT_TRUE(run.downloads().requested.empty());
  EXPECT_TRUE(run.clip("loader_mc")->visible);
  EXPECT_EQ(run.clip("loader_mc")->currentLabel(), "failed");
}

TEST(Modules, AnAnswerAfterThePlayScreenWasLeftIsDropped) {
  shell::Settings s = serverSettings("http://levels.test");
  ShellRun run({}, s);
  rt::DownloadResult ok;
  ok.ok = true;
  ok.status = 200;
  std::string body = sampleModule(12);
  ok.bytes.assign(body.begin(), body.end());
  // The answer is prepared in the run's own downloader, so the host name in the settings is never
  // contacted.
  run.downloads().respond(shell::moduleAddress(s, 12), ok);
  run.toMenu();
  run.m->lev = 12;
  run.m->gotoAndStop("addlevel");
  run.runtime.advance(rt::Runtime::frameMs() + 1);  // the start runs and asks; the answer comes with the next poll
  ASSERT_EQ(run.downloads().requested.size(), 1u);
  // Leaves between the request and its answer. The 2000 ms that follow give the answer time to
  // arrive and be dropped.
  run.m->optionsLevSel();
  run.runtime.advance(2000);
  EXPECT_EQ(run.m->runningModule(), nullptr);
  EXPECT_EQ(run.m->timeCounts[12], 0);
  // And the shell members a stale module holds do nothing.
  run.m->lev = 12;
  run.m->gotoAndStop("addlevel");
  run.runtime.advance(100);
  ASSERT_NE(run.m->runningModule(), nullptr);
  // Level 12 is running again, so both the frame and the score could change. Calls through this
  // table, made with 0 as its second argument, must leave them alone.
  auto stale = run.m->moduleShell(12, 0);
  stale.functions.at("escapepage")();
  stale.functions.at("scoreFunc12")();
  EXPECT_EQ(run.m->frameLabel(), "addlevel");
  EXPECT_EQ(run.m->gameScores[12], 0);
}

// A module that floods and spins, and one that runs out of memory frame after frame: each saves
// once a frame at most, is stopped after a few frames, no frame takes long, and the options panel
// still leads out of the level.
TEST(Modules, AHostileModuleIsStoppedAndTheOptionsPanelStillLeadsOut) {
  // The first script calls for 20000 saves, then sets 999 timers that loop without end and one
  // that saves and prints a thousand times per tick. The second keeps 2000 strings of some 7000
  // characters, about 14 MB, and then has 300 timers that each add another 100000 characters
  // whenever they fire.
  struct Case { const char* what; const char* script; } cases[] = {
      {"flood and spin", R"(shell.hideOphide()\nfor i = 1, 20000 do shell.incFunc() end\n)"
                         R"(for i = 1, 999 do setInterval(1, function() while true do end end) end\n)"
                         R"(setInterval(1, function() for i = 1, 1000 do shell.incFunc() print('flood') end end)\n)"},
      {"out of memory", R"(shell.hideOphide()\nkeep, some, big = {}, string.rep('k', 7000), string.rep('x', 100000)\n)"
                        R"(for i = 1, 2000 do keep[i] = some .. i end\n)"
                        R"(for i = 1, 300 do setInterval(1, function() shell.incFunc() keep[#keep + 1] = big .. i end) end\n)"},
  };
  for (const auto& c : cases) {
    std::string body = std::string(R"({"format":1,"main":"Room","library":{"symbols":[{"name":"Room"}]},"script":")") +
                       c.script + "\"}";
    shell::Settings s = serverSettings("http://levels.test");
    // Replaces the digest of the sample module with that of this body; otherwise the module would
    // be refused before its script ran.
    s.moduleDigests[12] = rt::sha256Hex(body);
    ShellRun run({}, s);
    rt::DownloadResult ok;
    ok.ok = true;
    ok.status = 200;
    ok.bytes.assign(body.begin(), body.end());
    run.downloads().respond(shell::moduleAddress(s, 12), ok);
    run.toMenu();
    // Reaching the menu may already have flushed, so later flushes are counted from here.
    int flushesBefore = run.memory().flushes;
    testing::internal::CaptureStderr();
    run.m->lev = 12;
    run.m->gotoAndStop("addlevel");
    // The braces start the duration at zero; without them the first max would read an unset value.
    std::chrono::steady_clock::duration longest{};
    for (int frame = 0; frame < 60; ++frame) {
      auto start = std::chrono::steady_clock::now();
      run.runtime.advance(rt::Runtime::frameMs());
      longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    std::string log = testing::internal::GetCapturedStderr();
    // A stopped module still counts as the running one until the level is left, so the stop itself
    // is checked in the log below.
    ASSERT_NE(run.m->runningModule(), nullptr) << c.what << ": " << log.substr(0, 2000);
    std::cout << c.what << ": longest frame " << std::chrono::duration<double, std::milli>(longest).count() << " ms\n";
    EXPECT_LT(longest, 1000ms) << c.what;
    EXPECT_NE(log.find("module level12: stopped: "), std::string::npos) << c.what << ": " << log.substr(0, 2000);
    // The script prints a thousand lines per tick, so fewer than 40 in all shows that its output
    // is held back.
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 40) << c.what << ": " << log.substr(0, 2000);
    EXPECT_LE(run.memory().flushes - flushesBefore, 3) << c.what << ": one save a frame at most, and none once stopped";
    run.play("tap options\nwait 600\ntap levelSelectBtn\nexpect frame levelpage\n");
  }
}

}  // namespace
}  // namespace shelltest
