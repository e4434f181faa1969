// The notch wheel lock and the keypad sequence families, on a small room that holds one member
// of each on its hub.
#include <gtest/gtest.h>

#include <sstream>

#include "../room/fake_host.h"
#include "puzzles/keypad_sequence.h"
#include "puzzles/notch_wheel_lock.h"
#include "room/release_callback.h"
#include "room/scene_clip.h"

namespace {

// Builds the room's content as JSON text. `lock` and `keys` are confined to frame 1, so leaving
// the hub removes them and coming back creates new ones. The names `r1`, `numpuz`, `block1` and
// `obj1` are looked up by the code under test or by the tap scripts, so renaming one here breaks
// the other side.
std::string library() {
  std::ostringstream j;
  // Halves in whole numbers: a side of 40 starts at -20 and is centred, while an odd side would
  // sit half a unit off.
  auto rect = [](int w, int h, const char* fill) {
    std::ostringstream s;
    s << R"({"type":"rect","x":)" << -w / 2 << R"(,"y":)" << -h / 2 << R"(,"w":)" << w << R"(,"h":)" << h << R"(,"fill":")" << fill << R"("})";
    return s.str();
  };
  j << R"({"symbols":[)";
  j << R"({"name":"LWheel","frames":25,"shapes":[)" << rect(40, 40, "#888888") << "]},";
  j << R"({"name":"LKey","class":"LKey","frames":2,"shapes":[)" << rect(40, 40, "#444444") << "]},";
  j << R"({"name":"LBox","shapes":[)" << rect(40, 40, "#222222") << "]},";
  j << R"({"name":"LLock","class":"LockA","children":[{"name":"r1","symbol":"LWheel","x":0,"y":0},{"name":"r2","symbol":"LWheel","x":60,"y":0}]},)";
  j << R"({"name":"LPad","children":[)";
  // Three keys to a row, 50 apart, so the 40-unit squares do not overlap and a tap lands on one
  // key. Key 8 has column 7 % 3 = 1 and row 7 / 3 = 2, which puts it at (50, 100).
  for (int k = 1; k <= 12; ++k)
    j << R"({"name":"r)" << k << R"(","symbol":"LKey","x":)" << ((k - 1) % 3) * 50 << R"(,"y":)" << ((k - 1) / 3) * 50 << "}" << (k < 12 ? "," : "");
  j << "]},";
  j << R"({"name":"LKeys","class":"KeysA","children":[{"name":"numpuz","symbol":"LPad","x":0,"y":0}]},)";
  j << R"({"name":"LBar","children":[{"name":"block1","symbol":"LBox","x":0,"y":0},{"name":"obj1","symbol":"LBox","x":0,"y":3000}]},)";
  j << R"({"name":"LockRoom","class":"LockRoom","frames":3,"labels":{"hub":1,"away":2,"end":3},"children":[)"
    << R"({"name":"lock","symbol":"LLock","x":100,"y":100,"frames":[1,1]},)"
    << R"({"name":"keys","symbol":"LKeys","x":400,"y":100,"frames":[1,1]},)";
  for (const char* c : {"back_btn", "stop_action_mc", "panel_stop_mc", "next_inv", "prev_inv", "next_hit", "prev_hit"})
    j << R"({"name":")" << c << R"(","symbol":"LBox","x":1000,"y":600,"visible":false},)";
  j << R"({"name":"inventory","symbol":"LBar","x":1080,"y":100}]}]})";
  return j.str();
}

class LockRoom : public room::RoomLevel {
 public:
  LockRoom() : RoomLevel(params()) {
    addView({"hub", "", true, {}, {}});
    addView({"away", "hub", false, {}, {}});
  }
  room::FlagFamily& n = flags.family("n", 1);
  room::FlagFamily& open = flags.family("open", 20);
  room::FlagFamily& pr = flags.family("pr", 6);
  room::FlagFamily& a = flags.family("a", 30);
  // Declared after the families because members are built in declaration order, and its guard
  // `pr4` and once-flag `a18` belong to two of them.
  room::ReleaseCallbacks callbacks{*this, {{.name = "freefn2", .guard = {"pr4"}, .once = "a18"}}};

 private:
  static room::RoomParams params() { return roomtest::testParams(1, 1, "end"); }};

struct Locks : ::testing::Test {
  std::unique_ptr<roomtest::Game> g;
  LockRoom* room = nullptr;
  // Wheel 1 must rest on frame 11 (one press from frame 1) and wheel 2 on frame 25 (three
  // presses). A test may alter these columns, but has to call make() afterwards for the lock to be
  // registered with them.
  puzzles::NotchWheelColumns wheels{"LockA", 2, 25, {11, 25}, {"open16"}, "pr4", "freefn2", "away"};

  void make() {
    room = nullptr;
    // Without this reset the new Game would be constructed while the old one was still alive,
    // since an assignment destroys the old object last.
    g.reset();  // one runtime at a time
    g = std::make_unique<roomtest::Game>();
    g->runtime.library.loadText(library(), "locks.json");
    g->runtime.classes.add<LockRoom>("LockRoom");
    // Stops on both frames keep a key where the keypad puts it; a two-frame clip would otherwise
    // play on and make the frame checks meaningless.
    room::registerClipRows(g->runtime.classes, {{"LKey", {{1, {room::act::stop()}}, {2, {room::act::stop()}}}}});
    puzzles::registerNotchWheelLocks(g->runtime.classes, {puzzles::notchWheelRow(wheels)});
    puzzles::registerKeypads(g->runtime.classes,
                             {puzzles::keypadRow({"KeysA", "numpuz", {1, 2, 7, 8}, {"open20"}, "pr6", "", "away", 100})});
    room = dynamic_cast<LockRoom*>(&g->start("LockRoom"));
    ASSERT_NE(room, nullptr);
  }
  void SetUp() override { make(); }
  // The script runner answers with an error text, empty on success. A failed ASSERT here leaves
  // this helper alone, so the calling test carries on.
  void play(const std::string& s) { ASSERT_EQ(g->play(s), ""); }
  void turn(int wheel, int presses) {
    std::string s;
    for (int i = 0; i < presses; ++i) s += "tap lock/r" + std::to_string(wheel) + "\n";
    play(s);
  }
  void keyIn(std::initializer_list<int> keys) {
    std::string s;
    for (int k : keys) s += "tap keys/r" + std::to_string(k) + "\n";
    play(s);
  }
  // Looked up afresh on every call, because a change of view destroys the clip and a stored
  // pointer would dangle.
  puzzles::NotchWheelLock* lock() { return dynamic_cast<puzzles::NotchWheelLock*>(room->find("lock")); }
  puzzles::KeypadSequence* pad() { return dynamic_cast<puzzles::KeypadSequence*>(room->find("keys")); }
  std::vector<int> keyFrames() {
    std::vector<int> f;
    for (int k = 1; k <= 12; ++k) f.push_back(pad()->key(k)->currentFrame());
    return f;
  }
  const std::vector<std::string>& calls() { return g->host->calls; }
};

TEST_F(Locks, AWheelClicksFromNotchToNotchAndFromItsLastFrameBackToOne) {
  // The counts are running totals, so the loop presses just the difference from the previous case.
  // The step from 21 is shorter than the ones before it: it rests on the last frame, 25, and the
  // next press returns to 1.
  const std::pair<int, int> cases[] = {{1, 11}, {2, 21}, {3, 25}, {4, 1}, {5, 11}};
  int done = 0;
  for (auto [presses, frame] : cases) {
    turn(1, presses - done);
    done = presses;
    EXPECT_EQ(lock()->wheel(1), frame) << presses << " presses";
  }
  EXPECT_EQ(lock()->wheel(2), 1);
}

TEST_F(Locks, TheLockOpensOnThePressThatSetsTheLastWheelAndHandsOver200msLater) {
  room->open[16] = true;
  // Wheel 2 goes 1, 11, 21, 25 and is on target first, which leaves the opening to wheel 1's
  // single press.
  turn(2, 3);
  turn(1, 1);  // the last wheel onto its target
  g->wait(100);
  turn(2, 1);  // still pressable meanwhile: it moves the wheel, and the hand-over stands
  EXPECT_EQ(lock()->wheel(2), 1);
  EXPECT_FALSE(room->pr[4]);
  EXPECT_TRUE(calls().empty());
  g->wait(100);
  EXPECT_EQ(room->currentLabel(), "away");
  EXPECT_TRUE(room->pr[4]);
  EXPECT_TRUE(room->a[18]);  // its release callback ran
  EXPECT_EQ(calls(), std::vector<std::string>{"interAdFun"});
}

TEST_F(Locks, WithoutItsGateTheLockStaysShutUntilAPressAfterTheGateLeavesTheWheelsOnTarget) {
  turn(1, 1);
  turn(2, 3);
  // Twice the hand-over delay, so a lock that had opened in spite of its unset gate would have
  // shown it by now.
  g->wait(400);
  EXPECT_FALSE(room->pr[4]);
  room->open[16] = true;  // set without leaving the view: the lock waits for a press
  g->wait(400);
  EXPECT_FALSE(room->pr[4]);
  turn(2, 3);  // 25 -> 1 -> 11 -> 21: off target
  turn(2, 1);  // back on 25
  g->wait(250);
  EXPECT_TRUE(room->pr[4]);
}

TEST_F(Locks, TheAdAtTheCheckComesAtOnce) {
  wheels.ad = puzzles::NotchWheelColumns::Ad::AtCheck;
  // SetUp has already registered the lock with the default ad setting, so everything is rebuilt.
  // The gate is set after this call because the new room starts with fresh flags.
  make();
  room->open[16] = true;
  turn(1, 1);
  turn(2, 3);
  EXPECT_EQ(calls(), std::vector<std::string>{"interAdFun"});
  EXPECT_FALSE(room->pr[4]);
  g->wait(250);
  EXPECT_TRUE(room->pr[4]);
}

TEST_F(Locks, LeavingTheViewRebuildsTheWheelsOnFrameOne) {
  turn(1, 2);
  room->goView("away");
  room->goView("hub");
  EXPECT_EQ(lock()->wheel(1), 1);
}

struct KeyCase {
  const char* name;
  std::vector<int> keys;
  int step;                 // the step expected next
  std::vector<int> frames;  // keys 1..12
};

TEST_F(Locks, TheKeypadLightsRightKeysAndPutsAllOutOnAWrongOne) {
  // The picture after a wrong key: key 5 alone stands on frame 2.
  const std::vector<int> out = {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1};
  // Keys 4 and 5 double as signals. Key 4 goes to frame 2 while the entry is right so far, key 5
  // after a wrong key, and neither is part of the sequence 1, 2, 7, 8.
  const KeyCase cases[] = {
      {"two right keys", {1, 2}, 3, {2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"a wrong third key", {1, 2, 3}, 1, out},
      {"2 first is wrong", {2}, 1, out},
      {"key 4 is always wrong", {1, 4}, 1, out},
      {"key 5 is always wrong", {1, 2, 5}, 1, out},
      {"1, 1: the second is wrong", {1, 1}, 1, out},
      {"a wrong key is no first step", {1, 3, 2}, 1, out},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make();
    g->wait(100);
    std::string s;
    for (int k : c.keys) s += "tap keys/r" + std::to_string(k) + "\n";
    play(s);
    EXPECT_EQ(pad()->step(), c.step);
    EXPECT_EQ(keyFrames(), c.frames);
    int lit = 0;
    for (int k = 1; k <= 12; ++k) lit += static_cast<int>(pad()->key(k)->filters.size());
    // Glow filters sit on the correctly entered keys alone. After 1, 2 the step is 3 and two
    // filters exist, although three keys show frame 2, key 4 being the third.
    EXPECT_EQ(lit, c.step - 1);
    EXPECT_FALSE(room->pr[6]);
  }
  auto glow = pad()->key(1)->filters;
  EXPECT_TRUE(glow.empty());
  keyIn({1});
  ASSERT_EQ(pad()->key(1)->filters.size(), 1u);
  EXPECT_EQ(pad()->key(1)->filters[0], (rt::GlowFilter{0xFF3333, 1, 4, 4, 4, 4}));
}

TEST_F(Locks, TheKeypadIgnoresPressesInItsFirst100ms) {
  keyIn({1});
  EXPECT_EQ(pad()->step(), 1);
  EXPECT_EQ(pad()->key(1)->currentFrame(), 1);
  g->wait(100);
  // Reaching step 2, not 3, shows that the early press was dropped and not kept for later.
  keyIn({1});
  EXPECT_EQ(pad()->step(), 2);
}

TEST_F(Locks, TheKeypadSolvesAtOnceOnTheLastKeyOrOnAnyPressOnceItsGateHolds) {
  room->open[20] = true;
  g->wait(100);
  keyIn({1, 2, 7});
  EXPECT_FALSE(room->pr[6]);
  keyIn({8});
  EXPECT_TRUE(room->pr[6]);
  EXPECT_EQ(room->currentLabel(), "away");
  EXPECT_EQ(calls(), std::vector<std::string>{"interAdFun"});

  make();  // without the gate: the keys stay lit, the next press puts them out, a later one solves
  g->wait(100);
  keyIn({1, 2, 7, 8});
  EXPECT_EQ(keyFrames(), (std::vector<int>{2, 2, 1, 2, 1, 1, 2, 2, 1, 1, 1, 1}));
  keyIn({9});
  EXPECT_EQ(pad()->key(5)->currentFrame(), 2);
  EXPECT_FALSE(room->pr[6]);
  room->open[20] = true;
  // Key 3 is not in the sequence and the lights are already out, so it is the complete entry made
  // earlier that lets this press solve.
  keyIn({3});
  EXPECT_TRUE(room->pr[6]);
}

}  // namespace
