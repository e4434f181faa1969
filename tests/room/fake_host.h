#pragma once
// A small stand-in for the app shell: records what a level asks of it, holds the level in its
// container, and plays driver scripts against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "levels/levels.h"
#include "playscript/driver.h"
#include "room/room_level.h"
#include "room/level_host.h"

namespace roomtest {

class FakeHost : public rt::Clip, public room::LevelHost {
 public:
  FakeHost() {
    auto cont = std::make_shared<rt::Container>();
    cont->name = "cont_mc";
    addChild(cont);
  }
  std::vector<std::string> calls;  // protocol calls in order
  bool ophide = true, options = true;
  int handles[26] = {}, counts[26] = {}, scores[26] = {};
  std::weak_ptr<rt::Clip> level;

  void setOphideVisible(bool shown) override { ophide = shown; }
  void setOptionsVisible(bool shown) override {
    options = shown;
    if (!shown) calls.push_back("options hidden");
  }
  void interAdFun() override { calls.push_back("interAdFun"); }
  // How often the level made that call so far ("incFunc", "scoreFunc4", "escapepage").
  int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  // Interstitial requests so far.
  int ads() const { return count("interAdFun"); }
  void incFunc() override { calls.push_back("incFunc"); }
  void scoreFunc(int n) override {
    rt::clearTimer(handles[n]);
    scores[n] = counts[n] > 0 ? 50000 * 100 / counts[n] : 0;
    calls.push_back("scoreFunc" + std::to_string(n));
  }
  int& tId(int n) override { return handles[n]; }
  void timerFunc(int n) override { ++counts[n]; }
  int timeCount(int n) const override { return counts[n]; }
  void gotoEscapePage() override { calls.push_back("escapepage"); }
  rt::Clip* bgClip() override { return level.lock().get(); }
};

// A test room's parameters, every one stated: `items` item clips in a bar of `slots` slots.
inline room::RoomParams testParams(int items, int slots, std::string endLabel) {
  room::RoomParams p;
  p.levelNumber = 1;
  p.backButton = "back_btn";
  p.blocker = "stop_action_mc";
  p.panelBlocker = "panel_stop_mc";
  p.panelFlag = "pc";
  p.setupFlag = "begin";
  p.pickupStem = "object";
  p.pickedFamily = "n";
  p.ruleMatchFamily = "hi";
  p.ruleDoneFamily = "h";
  p.pickupOrder = room::PickupOrder::CompactThenStore;
  p.cleanupChain = false;
  p.storeHidesBlocker = true;
  p.openPos = rt::Point{560, 320};
  p.closedPos = rt::Point{600, 1100};
  p.panelSlideSeconds = 0;
  p.hover = std::optional<room::HoverZoom>{room::HoverZoom{1.2, 0.25, 0.85}};
  p.endLabel = std::move(endLabel);
  p.endOrder = room::EndOrder::SaveThenScore;
  p.hideOptionsAtEnd = true;
  p.handoverMs = 500;
  p.viewMarker = std::vector<room::MarkerRow>{{"", {{"back_btn", true}}}};
  p.hotspotsOn = room::On::Press;
  p.backOn = room::On::Press;
  p.closeOn = room::On::Press;
  p.selectionMark = room::SelectionMark::withAlpha(0.4);
  p.afterUse = room::AfterUse::ClearedWhenApplied;
  p.panelKeepsSelection = true;
  p.handlers = {"addinv", "hitfunction", "addobj", "backfun", "movenext_inv", "moveprev_inv", "zoomin", "zoomout"};
  auto& b = p.bar;
  b.bar = "inventory";
  b.slotStem = "block";
  b.itemStem = "obj";
  b.slotCount = slots;
  b.itemCount = items;
  b.pageSize = 5;
  b.pageCount = 4;
  b.parking = rt::Point{0.45, -428.6};
  b.nextArrow = "next_inv";
  b.prevArrow = "prev_inv";
  b.nextCover = "next_hit";
  b.prevCover = "prev_hit";
  b.disabledAlpha = 0.5;
  b.disabledAlphaForward = 0.58;
  b.forwardAlphaFromPage = 2;
  b.storeSetsNextArrow = false;
  return p;
}

// The room's part of a walkthrough under tests/scripts/: its lines from the level's first view
// ("expect view bg1", or the hub label given) on, without the shell's (the level-complete
// screen, the record, the interstitial count).
inline std::string roomPart(const std::string& scriptName, const std::string& hub = "bg1") {
  std::ifstream in(std::string(TB_TEST_DIR) + "/scripts/" + scriptName);
  std::string out;
  bool inRoom = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "expect view " + hub) inRoom = true;
    bool shell = line.rfind("expect frame escapepage", 0) == 0 || line.rfind("expect record", 0) == 0 ||
                 line.rfind("expect interstitials", 0) == 0;
    if (inRoom && !shell) out += line + "\n";
  }
  return out;
}

// A script up to (not including) its first line that is `line`.
inline std::string upTo(const std::string& script, const std::string& line) {
  auto at = ("\n" + script).find("\n" + line + "\n");
  EXPECT_NE(at, std::string::npos) << line;
  return at == std::string::npos ? script : script.substr(0, at);
}

struct Game {
  rt::Runtime runtime;
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();

  Game() {
    levels::registerLevels(runtime.classes);
    runtime.stage().addChild(host);
  }
  // Starts a level by class name, as the shell does.
  room::RoomLevel& start(const std::string& className) {
    auto l = runtime.create(className);
    host->level = l;
    host->child<rt::Container>("cont_mc")->addChild(l);
    return *dynamic_cast<room::RoomLevel*>(l.get());
  }
  room::RoomLevel* level() { return room::runningLevel(runtime.stage()); }
  driver::Hooks hooks() {
    driver::Hooks h;
    h.levelView = [](rt::Runtime& r) { return room::runningView(r.stage()); };
    h.flag = [](rt::Runtime& r, const std::string& name) { return room::runningFlag(r.stage(), name); };
    return h;
  }
  // Plays script lines; empty when they pass, else the failure with its line.
  std::string play(const std::string& script, const std::string& file = "t.play") {
    driver::Driver d(runtime, hooks());
    std::ostringstream err;
    return d.run(script, file, err) ? "" : err.str();
  }
  void wait(double ms) { runtime.advance(ms); }
};

// Every flag of a level by name, to see what a stretch of play changed.
inline std::map<std::string, bool> flagValues(const room::RoomLevel& level) {
  std::map<std::string, bool> out;
  for (const auto& name : level.flags.names()) out[name] = *level.flags.get(name);
  return out;
}

// A level's test: the level started in the fake shell and run for its first 20 ms.
template <class Level>
struct LevelTest : ::testing::Test {
  Game g;
  Level* l = nullptr;
  void startLevel(const std::string& className) {
    l = dynamic_cast<Level*>(&g.start(className));
    ASSERT_NE(l, nullptr);
    g.wait(20);
  }
  void ok(const std::string& script) { ASSERT_EQ(g.play(script), ""); }
  int ads() const { return g.host->ads(); }
};

}  // namespace roomtest
