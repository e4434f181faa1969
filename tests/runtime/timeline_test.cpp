// Timelines: which children survive a frame change, script order, no entry for the frame shown,
// nested gotos, play and loop.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "fixture.h"

using rttest::World;

namespace {

// A child's "frames" pair gives its first and last frame, both included; a single number means
// that one frame, and a child without "frames" is there throughout. So Room holds always and early
// on frame 1, always, early and late on frame 2, and always, late and third on frame 3.
const char* kLib = R"({"symbols":[
  {"name":"Dot","shapes":[{"type":"rect","w":10,"h":10,"fill":"#00ff00"}]},
  {"name":"Ticker","class":"Ticker","frames":3},
  {"name":"Room","frames":4,"labels":{"one":1,"two":2,"three":3,"four":4},
   "children":[
     {"name":"always","symbol":"Dot"},
     {"name":"early","symbol":"Dot","frames":[1,2]},
     {"name":"late","symbol":"Dot","frames":[2,4]},
     {"name":"third","symbol":"Ticker","frames":3},
     {"name":"fourth","symbol":"Dot","frames":4}]}
]})";

// A class that logs its frame-1 script, made by the library wherever "Ticker" is placed.
struct Ticker : rt::Clip {
  // Static because the library makes each Ticker itself, leaving a test no chance to hand one a
  // log. While it is null the script only stops the clip.
  static inline std::vector<std::string>* log = nullptr;
  Ticker() {
    addFrameScript(1, [this] { if (log) log->push_back("ticker " + name + " frame1"); stop(); });
  }
};

// Puts one Room on the stage for each test. The class is registered before the symbol is made, and
// both scripts are set before addChild, because joining the stage runs frame 1. The log may
// therefore hold entries before a test body starts, so tests that compare it clear it first.
struct TimelineTest : ::testing::Test {
  World w{kLib};
  std::shared_ptr<rt::Clip> room;
  void SetUp() override {
    Ticker::log = &w.log;
    w.runtime.classes.add<Ticker>("Ticker");
    room = std::static_pointer_cast<rt::Clip>(w.runtime.makeSymbol("Room"));
    room->addFrameScript(1, [this] { room->stop(); w.log.push_back("room 1"); });
    room->addFrameScript(3, [this] { w.log.push_back(std::string("room 3 sees third: ") + (room->getChildByName("third") ? "yes" : "no")); });
    w.stage().addChild(room);
  }
  // The pointer leads into w, which is destroyed with the fixture right after this, so it must not
  // outlive the test.
  void TearDown() override { Ticker::log = nullptr; }
};

TEST_F(TimelineTest, ChildrenSurviveOnlyWhereTheirSpanHoldsBothFrames) {
  // Weak handles watch the children without keeping them alive, so expired() can later show that a
  // child was really let go.
  auto always = room->getChildByName("always")->weak();
  auto early = room->getChildByName("early")->weak();
  ASSERT_EQ(room->getChildByName("late"), nullptr);

  room->gotoAndStop(2);
  EXPECT_EQ(room->getChildByName("always"), always.lock().get()) << "a child spanning both frames is kept";
  EXPECT_EQ(room->getChildByName("early"), early.lock().get());
  auto late = room->getChildByName("late")->weak();

  room->gotoAndStop(4);
  EXPECT_EQ(room->getChildByName("early"), nullptr);
  EXPECT_EQ(room->getChildByName("late"), late.lock().get());
  ASSERT_NE(room->getChildByName("fourth"), nullptr);

  room->gotoAndStop(1);  // back: the early dot is made fresh
  // A destroyed child can stay in memory for a while; this forces the release so that the expiry
  // checks below are meaningful.
  w.runtime.releaseRetired();
  EXPECT_TRUE(early.expired()) << "the old one was destroyed and released";
  ASSERT_NE(room->getChildByName("early"), nullptr);
  EXPECT_TRUE(late.expired());
}

// Jumping from frame 1 to 3 creates third, runs its own frame 1, and only then runs Room's script.
// A parent's script can therefore rely on the children its frame has just placed.
TEST_F(TimelineTest, FreshChildrenRunTheirFirstFrameBeforeTheParentsScript) {
  w.log.clear();
  room->gotoAndStop("three");
  ASSERT_EQ(w.log.size(), 2u);
  EXPECT_EQ(w.log[0], "ticker third frame1");
  EXPECT_EQ(w.log[1], "room 3 sees third: yes");
}

// Asking for frame 3 again, by number or by label, neither reruns the script nor replaces third.
// Code can repeat a goto without resetting the children.
TEST_F(TimelineTest, GoingToTheFrameShownIsNoEntry) {
  room->gotoAndStop(3);
  auto third = room->getChildByName("third")->weak();
  w.log.clear();
  room->gotoAndStop(3);
  room->gotoAndStop("three");
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(room->getChildByName("third"), third.lock().get());
}

// A goto inside a script runs the target frame's script to its end before it returns. Frame 2 logs
// its first line, frame 4 logs "4", and when frame 2's script resumes the current frame already
// reads 4.
TEST_F(TimelineTest, GotoRunsTheScriptAtOnceAndNests) {
  room->addFrameScript(2, [this] {
    w.log.push_back("2 before");
    room->gotoAndStop(4);
    w.log.push_back("2 after, on " + std::to_string(room->currentFrame()));
  });
  room->addFrameScript(4, [this] { w.log.push_back("4"); });
  w.log.clear();
  room->gotoAndStop(2);
  w.log.push_back("returned");
  EXPECT_EQ(w.log, (std::vector<std::string>{"2 before", "4", "2 after, on 4", "returned"}));
}

TEST_F(TimelineTest, FrameNumbersAreClampedAndUnknownLabelsIgnored) {
  // Room has four frames, so 9 becomes 4, and 0 and -3 become 1. The row for 3 must stay last,
  // since the label check after the loop expects to find the clip still there.
  struct Case { int go; int want; } cases[] = {{9, 4}, {0, 1}, {-3, 1}, {3, 3}};
  for (auto c : cases) {
    room->gotoAndStop(c.go);
    EXPECT_EQ(room->currentFrame(), c.want) << c.go;
  }
  room->gotoAndStop("nowhere");
  EXPECT_EQ(room->currentFrame(), 3);
  EXPECT_EQ(room->currentLabel(), "three");
}

TEST_F(TimelineTest, PlayAdvancesOneFrameATickLoopsAndStops) {
  std::vector<int> seen;
  // These scripts take the place of the fixture's. If the old frame 1 script still ran, its stop()
  // would end the loop there and the final 2 would never be seen.
  for (int f = 1; f <= 4; ++f) room->addFrameScript(f, [this, &seen] { seen.push_back(room->currentFrame()); });
  room->gotoAndPlay(2);
  w.frames(4);
  // The first 2 comes from gotoAndPlay itself, and the four ticks add 3, 4, 1 and 2.
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1, 2}));
  room->stop();
  w.frames(3);
  EXPECT_EQ(room->currentFrame(), 2);
  EXPECT_FALSE(room->isPlaying());
}

// Lists the names from the bottom of the stack to the top, so the last one is drawn over the
// others.
std::string childNames(const rt::Container& c) {
  std::string out;
  for (const auto& ch : c.children()) out += (out.empty() ? "" : " ") + ch->name;
  return out;
}

TEST_F(TimelineTest, FreshChildrenGoBelowTheNextPlacedChildElseAboveTheHighest) {
  auto extra = std::make_shared<rt::Clip>();
  extra->name = "extra";
  room->addChild(extra);  // added by code, over the placed children
  // The rows share one Room, and each starts from the order the last one left. On the sixth row
  // early returns below late, the next placed child present. On the last row late finds neither
  // third nor fourth, so it goes above the highest placed child, which is now always.
  struct Step { int go; const char* raise; const char* want; } steps[] = {
      {2, nullptr, "always early late extra"},
      {3, nullptr, "always late third extra"},
      {4, nullptr, "always late fourth extra"},
      {2, nullptr, "always early late extra"},
      {4, "always", "late fourth extra always"},  // a script raised a placed child to the top
      {2, nullptr, "early late extra always"},
      {1, nullptr, "early extra always"},
      {2, nullptr, "early extra always late"},
  };
  for (const auto& s : steps) {
    room->gotoAndStop(s.go);
    if (s.raise) room->setChildIndex(*room->getChildByName(s.raise), room->numChildren() - 1);
    EXPECT_EQ(childNames(*room), s.want) << "frame " << s.go;
  }
}

// Each tick moves every playing clip on the stage one frame, parents before children and lower
// siblings first. A clip taken off the stage keeps its frame: a leaves on 3 and, once back, loops
// to 1.
TEST(Timeline, PlayingClipsAdvanceInTreeOrderWhereverTheyGo) {
  World w{R"({"symbols":[{"name":"Spin","frames":3}]})"};
  auto holder = std::make_shared<rt::Clip>();
  w.stage().addChild(holder);
  std::map<std::string, std::shared_ptr<rt::Clip>> spin;
  for (const char* n : {"a", "b", "c"}) {
    auto c = std::static_pointer_cast<rt::Clip>(w.runtime.makeSymbol("Spin"));
    c->name = n;
    for (int f = 1; f <= 3; ++f) c->addFrameScript(f, [&w, n, f] { w.log.push_back(n + std::to_string(f)); });
    spin[n] = c;
  }
  holder->addChild(spin["a"]);
  holder->addChild(spin["b"]);
  w.stage().addChild(spin["c"]);
  w.log.clear();
  struct Step { std::function<void()> change; const char* want; } steps[] = {
      {[] {}, "a2 b2 c2"},
      {[&] { holder->addChildAt(spin["c"], 0); }, "c3 a3 b3"},
      {[&] { holder->removeChild(*spin["a"]); }, "c1 b1"},
      {[&] { spin["b"]->stop(); }, "c2"},
      {[&] { w.stage().addChild(spin["a"]); spin["b"]->play(); }, "c3 b2 a1"},
      {[&] { holder->removeChild(*spin["c"]); spin["a"]->addChild(spin["c"]); }, "b3 a2 c1"},
      {[&] { spin["a"]->destroy(); }, "b1"},
  };
  for (const auto& s : steps) {
    s.change();
    // Cleared after the change, so that only what the tick runs is compared.
    w.log.clear();
    w.frames(1);
    std::string got;
    for (const auto& l : w.log) got += (got.empty() ? "" : " ") + l;
    EXPECT_EQ(got, s.want);
  }
}

TEST(Timeline, AMultiFrameClipPlaysFromBirthUnlessStopped) {
  World w{kLib};
  auto room = w.place("Room");
  EXPECT_TRUE(room->isPlaying());
  w.frames(1);
  EXPECT_EQ(room->currentFrame(), 2);
}

TEST(Timeline, AScriptMaySendItsOwnHolderAwayAndGoOn) {
  World w{R"({"symbols":[{"name":"Leaf","class":"Leaf","frames":2},{"name":"Holder","frames":2,"children":[{"name":"leaf","symbol":"Leaf","frames":1}]}]})"};
  struct Leaf : rt::Clip {
    Leaf() {
      addFrameScript(1, [this] { stop(); });
      addFrameScript(2, [this] {
        // The parent is fetched before the goto, which takes this clip out of it.
        auto* holder = parent()->as<rt::Clip>();
        holder->gotoAndStop(2);  // removes this clip
        name = "still here";     // and the script goes on
      });
    }
  };
  w.runtime.classes.add<Leaf>("Leaf");
  auto holder = w.place("Holder");
  // Holder has two frames and would play from birth; stopped, it moves only when the leaf's script
  // sends it.
  holder->stop();
  auto leaf = holder->child<rt::Clip>("leaf")->weak();
  std::static_pointer_cast<rt::Clip>(leaf.lock())->gotoAndStop(2);
  EXPECT_EQ(holder->currentFrame(), 2);
  EXPECT_EQ(holder->getChildByName("leaf"), nullptr);
  // The temporary from lock() is gone by now, so the runtime itself must be holding the removed
  // clip. The next tick lets it go.
  ASSERT_FALSE(leaf.expired()) << "memory goes only after the call in progress";
  EXPECT_TRUE(leaf.lock()->destroyed());
  w.frames(1);
  EXPECT_TRUE(leaf.expired());
}

// The lookup goes by the class name "levelX", not by the symbol name "LevelArt", and the object
// still gets that symbol's three frames and label. An unknown name gives null.
TEST(Timeline, CreateByClassNameGivesTheClassItsSymbolsTimeline) {
  World w{R"({"symbols":[{"name":"LevelArt","class":"levelX","frames":3,"labels":{"bg1":1}}]})"};
  struct LevelX : rt::Clip {
    int entered = 0;
    LevelX() { addFrameScript(1, [this] { ++entered; stop(); }); }
  };
  w.runtime.classes.add<LevelX>("levelX");
  auto made = w.runtime.create("levelX");
  auto* level = dynamic_cast<LevelX*>(made.get());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->totalFrames(), 3);
  EXPECT_EQ(level->entered, 0) << "the first frame runs once the object is on the stage";
  w.stage().addChild(made);
  EXPECT_EQ(level->entered, 1);
  EXPECT_EQ(level->currentLabel(), "bg1");
  EXPECT_EQ(w.runtime.create("nothing"), nullptr);
}

// Frame 1's first run stays pending until the clip joins the stage. A goto to frame 1 leaves it
// pending, while a goto to frame 3 replaces it, so one clip runs only 1 and the other only 3.
TEST(Timeline, AClipSentAheadBeforeItJoinsTheStageRunsOnlyTheFrameItWasSentTo) {
  World w{R"({"symbols":[{"name":"LevelArt","class":"levelX","frames":3}]})"};
  struct LevelX : rt::Clip {
    std::vector<int> ran;
    LevelX() {
      for (int f = 1; f <= 3; ++f) addFrameScript(f, [this, f] { ran.push_back(f); stop(); });
    }
  };
  w.runtime.classes.add<LevelX>("levelX");
  auto stays = w.runtime.create("levelX");
  auto ahead = w.runtime.create("levelX");
  stays->gotoAndStop(1);  // the frame shown: still frame 1's first run to come
  ahead->gotoAndStop(3);
  w.stage().addChild(stays);
  w.stage().addChild(ahead);
  EXPECT_EQ(dynamic_cast<LevelX&>(*stays).ran, (std::vector<int>{1}));
  EXPECT_EQ(dynamic_cast<LevelX&>(*ahead).ran, (std::vector<int>{3}));
}

}  // namespace
