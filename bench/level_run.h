#pragma once
// What the level benchmarks share: a runtime with the built-in levels and their content, and the
// least of a shell a level needs, a root that answers the level's calls.
#include <memory>
#include <string>

#include "levels/levels.h"
#include "room/room_level.h"
#include "shell/level_host.h"

namespace bench {

class BenchHost : public rt::Clip, public shell::LevelHost {
 public:
  void setOphideVisible(bool) override {}
  void setOptionsVisible(bool) override {}
  void interAdFun() override {}
  void incFunc() override {}
  void scoreFunc(int) override {}
  int& tId(int n) override { return handles_[n]; }
  void timerFunc(int) override {}
  int timeCount(int) const override { return 0; }
  void gotoEscapePage() override {}
  rt::Clip* bgClip() override { return level.lock().get(); }
  std::weak_ptr<rt::Clip> level;

 private:
  int handles_[26] = {};
};

struct LevelRun {
  rt::Runtime runtime;
  std::shared_ptr<BenchHost> host = std::make_shared<BenchHost>();
  double now = 0;
  // Every level's content is read up front, so that making a level measures the making alone;
  // or, with `readUpFront` false, by each level at its first start, as in the game.
  explicit LevelRun(bool readUpFront = true) {
    levels::registerLevels(runtime.classes);
    for (int n = 1; readUpFront && runtime.classes.has("level" + std::to_string(n)); ++n) levels::readLevelContent(runtime, n);
    runtime.stage().addChild(host);
  }
  // Makes the level by class name; its first view runs as it joins the stage.
  std::shared_ptr<rt::Clip> start(const std::string& name) {
    auto l = runtime.create(name);
    host->level = l;
    host->addChild(l);
    return l;
  }
  void tick() { runtime.tick(now += rt::Runtime::frameMs()); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
};

}  // namespace bench
