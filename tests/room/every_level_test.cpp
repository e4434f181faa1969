// Checks that run over every registered built-in level: a level added later is checked here
// without being named.
#include <gtest/gtest.h>

#include "level_checks.h"
#include "tiny_room.h"

namespace {

using roomtest::Game;

TEST(EveryLevel, EveryViewIsReachedFromTheHubThroughTheLevelsOwnLinks) {
  Game g;
  for (const auto& name : roomtest::registeredLevels(g.runtime.classes)) {
    auto made = g.runtime.create(name);
    auto* level = dynamic_cast<room::RoomLevel*>(made.get());
    ASSERT_NE(level, nullptr) << name;
    EXPECT_EQ(level->unreachedViews(), std::vector<std::string>{}) << name;
  }
}

// Every view closed (no flag set) and opened (every flag set), every scripted frame of the
// scene clips on each view, and every panel open with each scripted frame of its clips.
TEST(EveryLevel, NothingPressableLiesUnderTheBannerOrOffTheStageAndEachSaysWhatItIs) {
  std::vector<std::string> names;
  {
    Game probe;
    names = roomtest::registeredLevels(probe.runtime.classes);
  }
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    Game g;
    room::RoomLevel& l = g.start(name);
    std::vector<std::string> bad;
    auto enter = [&](const std::string& view) {
      for (const auto& v : l.views())
        if (v.label != view) {
          l.goView(v.label);
          break;
        }
      l.goView(view);
      return l.currentLabel() == view;
    };
    auto frameLabels = [](room::SceneClip& clip) {
      std::vector<int> frames;
      for (const auto& [f, actions] : clip.row().frames) frames.push_back(f);
      return frames;
    };
    for (bool open : {false, true}) {
      if (open)
        for (const auto& f : l.flags.names()) l.flags.set(f, true);
      for (const auto& v : l.views()) {
        std::string where = name + " " + v.label + (open ? " opened" : "");
        if (!enter(v.label)) continue;
        roomtest::pressableProblems(l, where, bad);
        // Each scripted frame of each scene clip on the view, from a fresh entry.
        std::vector<std::string> paths;
        for (const auto& c : l.children()) {
          auto* clip = dynamic_cast<rt::Clip*>(c.get());
          if (!clip || c->name.empty()) continue;
          bool persistent = false;
          for (const auto& p : l.panelTable()) persistent = persistent || p.panel == c->name;
          if (persistent) continue;
          if (dynamic_cast<room::SceneClip*>(clip)) paths.push_back(c->name);
          roomtest::sceneClipPaths(*c, c->name, paths);
        }
        for (const auto& path : paths) {
          auto* first = dynamic_cast<room::SceneClip*>(l.find(path));
          if (!first) continue;
          for (int f : frameLabels(*first)) {
            if (!enter(v.label)) break;
            auto* clip = dynamic_cast<room::SceneClip*>(l.find(path));
            if (!clip) break;
            clip->gotoAndStop(f);
            if (l.currentLabel() == v.label) roomtest::pressableProblems(l, where + " " + path + " frame " + std::to_string(f), bad);
          }
        }
      }
    }
    // Panels open over the hub, through the scripted frames of the clips inside them.
    for (const auto& p : l.panelTable()) {
      enter(l.views().front().label);
      auto* panel = l.find(p.panel);
      if (!panel) continue;
      panel->x = l.params().openPos->x;
      panel->y = l.params().openPos->y;
      roomtest::pressableProblems(l, name + " " + p.panel, bad);
      std::vector<std::string> paths;
      roomtest::sceneClipPaths(*panel, "", paths);
      for (const auto& path : paths)
        if (auto* clip = dynamic_cast<room::SceneClip*>(panel->as<rt::Container>()->findPath(path)))
          for (int f : frameLabels(*clip)) {
            clip->gotoAndStop(f);
            roomtest::pressableProblems(l, name + " " + p.panel + " " + path + " frame " + std::to_string(f), bad);
          }
      panel->x = l.params().closedPos->x;
      panel->y = l.params().closedPos->y;
    }
    std::sort(bad.begin(), bad.end());
    bad.erase(std::unique(bad.begin(), bad.end()), bad.end());
    EXPECT_EQ(bad, std::vector<std::string>{});
  }
}

TEST(EveryLevel, AViewNothingLeadsToIsFound) {
  Game g;
  g.runtime.library.loadText(roomtest::kTinyContent, "tiny.json");
  g.runtime.classes.add("TinyRoom", [] {
    auto r = std::make_shared<roomtest::TinyRoom>(roomtest::tinyParams("end"));
    r->addView({"end", "hub", false, {}, {}});  // back from it leads to the hub; nothing leads in
    return r;
  });
  auto made = g.runtime.create("TinyRoom");
  EXPECT_EQ(dynamic_cast<room::RoomLevel&>(*made).unreachedViews(), std::vector<std::string>{"end"});
}

// The check itself, on the tiny room whose plain boxes carry no labels.
TEST(EveryLevel, ThePressableCheckFindsBannerEdgeAndUnlabelledThings) {
  Game g;
  auto& r = roomtest::startTiny(g, roomtest::tinyParams("end"));
  r.find("hit1")->y = 600;
  r.find("door")->x = -10;
  std::vector<std::string> bad;
  roomtest::pressableProblems(r, "hub", bad);
  for (const char* m : {"hub: hit1 under the banner", "hub: door partly off the stage", "hub: object1 has no label"})
    EXPECT_NE(std::find(bad.begin(), bad.end(), m), bad.end()) << m;
  r.find("object1")->visible = false;
  bad.clear();
  roomtest::pressableProblems(r, "hub", bad);
  EXPECT_EQ(std::count_if(bad.begin(), bad.end(), [](const std::string& b) { return b.find("object1") != std::string::npos; }), 0)
      << "a hidden thing cannot be pressed";
}

}  // namespace
