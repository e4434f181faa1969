// Shake sequences on the tiny room: what counts as a shake, the chain of steps, once-flags, and
// the source withdrawn when the sequence ends or the level goes.
#include <gtest/gtest.h>

#include <sstream>

#include "room/accelerometer.h"
#include "tiny_room.h"

namespace {

using roomtest::Game;

struct Shake : ::testing::Test {
  Game g;
  roomtest::TinyRoom* room = nullptr;
  std::vector<int> moved;  // the steps done, in order
  void SetUp() override {
    room = &roomtest::startTiny(g, roomtest::tinyParams(""));
    g.wait(20);
  }
  // A sequence of `n` steps on flags n5 (x above) and n6 (x below); step k's once-flag n(6+k) when asked.
  std::unique_ptr<room::ShakeSequence> sequence(int n, bool onceFlags = false) {
    std::vector<room::ShakeStep> steps;
    for (int k = 1; k <= n; ++k)
      steps.push_back({onceFlags ? "n" + std::to_string(6 + k) : "", [this, k] { moved.push_back(k); }});
    return std::make_unique<room::ShakeSequence>(*room, "n5", "n6", steps);
  }
  // Readings "x y z; x y z; ...".
  void readings(const std::string& list) {
    std::istringstream in(list);
    double x, y, z;
    char sep;
    while (in >> x >> y >> z) {
      g.runtime.input.accelerometer(x, y, z);
      g.wait(20);
      in >> sep;
    }
  }
};

TEST_F(Shake, AShakeIsAReadingPastTheThresholdOneWayOnXThenTheOther) {
  struct Case {
    const char* name;
    const char* readings;
    bool shakes;
  };
  const Case cases[] = {
      {"the thresholds themselves", "0.3 0 0; -0.3 0 0", false},
      {"just past them", "0.31 0 0; -0.31 0 0", true},
      {"the other way first", "-0.6 0 0.8; 0.6 0 0.8", true},
      {"held to one side, then the other much later", "0.9 0 0; 0.9 0 0; 0.9 0 0; 0 0 1; 0 0 1; -0.5 0 0", true},
      {"one side only", "0.9 0 0; 0.9 0 0; 0.2 0 0", false},
      {"large y and z", "0 5 5; 0 -5 -5; 0.2 3 -3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    moved.clear();
    room->flags.set("n5", false);
    room->flags.set("n6", false);
    auto s = sequence(1);
    s->listen(1);
    readings(c.readings);
    EXPECT_EQ(moved, c.shakes ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(s->listening(), !c.shakes);
  }
}

TEST_F(Shake, EachStepNeedsAShakeOfItsOwnAndTheLastEndsTheListening) {
  auto s = sequence(3);
  readings("0.6 0 0; -0.6 0 0");
  EXPECT_TRUE(moved.empty()) << "nothing listens before listen()";
  s->listen(1);
  // The reading that completes step 1 counts nothing for step 2, nor do the flags it cleared.
  readings("0.6 0 0; -0.6 0 0; -0.6 0 0");
  EXPECT_EQ(moved, (std::vector<int>{1}));
  EXPECT_FALSE(room->isSet("n5"));
  EXPECT_TRUE(room->isSet("n6"));
  readings("0.6 0 0");
  EXPECT_EQ(moved, (std::vector<int>{1, 2}));
  readings("0.6 0 0; -0.6 0 0");
  EXPECT_EQ(moved, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(s->listening());
  EXPECT_FALSE(g.runtime.stage().hasListeners(rt::EventType::Accelerometer));
  readings("0.6 0 0; -0.6 0 0");
  EXPECT_EQ(moved, (std::vector<int>{1, 2, 3}));
}

TEST_F(Shake, AStepListeningAgainAfterItsOnceFlagNeverCompletesAndTheReachedStepGoesOn) {
  auto s = sequence(3, true);
  s->listen(1);
  readings("0.6 0 0; -0.6 0 0; 0.6 0 0; -0.6 0 0");
  EXPECT_EQ(moved, (std::vector<int>{1, 2}));
  s->listen(1);
  s->listen(1);
  EXPECT_TRUE(s->listening(1));
  EXPECT_TRUE(s->listening(3));
  readings("0.6 0 0");
  EXPECT_TRUE(moved.size() == 2);
  readings("-0.6 0 0");
  EXPECT_EQ(moved, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(room->isSet("n9"));
  // Step 1 goes on taking readings; it completes nothing more.
  readings("0.6 0 0; -0.6 0 0");
  EXPECT_EQ(moved, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(s->listening(1));
}

TEST_F(Shake, TwoSequencesEachCountTheSameShakeAndBothGoWithTheLevel) {
  auto a = sequence(2);
  room::ShakeSequence b{*room, "n7", "n8", {{"", [this] { moved.push_back(10); }}, {"", [this] { moved.push_back(20); }}}};
  a->listen(1);
  b.listen(1);
  readings("0.6 0 0; -0.6 0 0");
  EXPECT_EQ(moved, (std::vector<int>{1, 10}));
  auto& stage = g.runtime.stage();
  EXPECT_TRUE(stage.hasListeners(rt::EventType::Accelerometer));
  room->destroy();
  g.host->level.reset();
  g.wait(20);
  EXPECT_FALSE(stage.hasListeners(rt::EventType::Accelerometer));
}

}  // namespace
