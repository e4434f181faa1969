// Timers and tweens on the virtual clock.
#include <gtest/gtest.h>

#include "fixture.h"

using rttest::World;

namespace {

TEST(Scheduler, DueTimersRunEarliestFirstTiesInCreationOrder) {
  World w;
  auto& s = w.runtime.scheduler;
  s.setTimeout(100, [&] { w.log.push_back("b100"); });
  s.setTimeout(50, [&] { w.log.push_back("a50"); });
  s.setTimeout(100, [&] { w.log.push_back("c100"); });
  // Created last but due first. The expected order follows the due times 40, 50, 80, 100, 100, and
  // the two at 100 run in the order they were made.
  int iv = s.setInterval(40, [&] { w.log.push_back("iv"); });
  w.runtime.advance(100);
  EXPECT_EQ(w.log, (std::vector<std::string>{"iv", "a50", "iv", "b100", "c100"}));
  s.clear(iv);
  w.log.clear();
  w.runtime.advance(200);
  // Time passes well beyond the old delays, so this also shows that the timeouts don't repeat.
  EXPECT_TRUE(w.log.empty());
}

TEST(Scheduler, HandlesArePositiveUniqueAndClearingDeadOnesIsHarmless) {
  World w;
  auto& s = w.runtime.scheduler;
  int a = s.setTimeout(10, [] {});
  int b = s.setInterval(10, [] {});
  // Frame callbacks draw their handles from the same numbering as timers, which lets one `clear`
  // serve both.
  int c = s.onFrame([] {});
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  w.runtime.advance(20);
  EXPECT_FALSE(s.active(a));
  // Covers zero, a timer that has already fired, the same one again and a number never handed out.
  // The interval checked next must survive all of them.
  EXPECT_NO_THROW({ s.clear(0); s.clear(a); s.clear(a); s.clear(9999); });
  EXPECT_TRUE(s.active(b));
}

TEST(Scheduler, ARepeatingTimerRunsAtMostOnceATickAndKeepsItsPhase) {
  // A tick that falls behind runs a repeating timer once, not once for every occurrence it
  // passed over, so a slow frame never snowballs into slower ones.
  struct Case { const char* what; double period; double firstMs; double thenMs; int wantFirst, wantThen; } cases[] = {
      {"one occurrence a second", 1000, 5000, 0, 5, 5},
      {"shorter than a frame: once a frame", 1, 10 * rt::Runtime::frameMs(), 0, 10, 10},
      {"a long tick runs it once, the next one comes on its phase", 1000, 3000, 1000, 1, 2},
  };
  for (const auto& c : cases) {
    World w;
    // One frame passes first, so the interval starts at a time other than zero and its phase must
    // count from its own creation.
    w.runtime.advance(rt::Runtime::frameMs());
    int n = 0;
    w.runtime.scheduler.setInterval(c.period, [&] { ++n; });
    // The 3000 ms tick passes the occurrences at 1000, 2000 and 3000 but runs the callback once.
    // The next is due at 4000, counted from the start, so a further 1000 ms brings the count to 2.
    if (c.thenMs > 0) w.runtime.tick(w.runtime.now() + c.firstMs);  // one tick, as a stalled real clock makes
    else w.runtime.advance(c.firstMs);
    EXPECT_EQ(n, c.wantFirst) << c.what;
    if (c.thenMs > 0) w.runtime.tick(w.runtime.now() + c.thenMs);
    EXPECT_EQ(n, c.wantThen) << c.what;
  }
}

TEST(Scheduler, ClearedTimersNeverRunAndTheRestKeepTheirOrder) {
  World w;
  auto& s = w.runtime.scheduler;
  std::vector<int> handles, ran;
  // Due times cycle through 10, 11 and 12, so creation order and due order differ and ties are
  // plentiful.
  for (int i = 0; i < 300; ++i) handles.push_back(s.setTimeout(10 + i % 3, [&ran, i] { ran.push_back(i); }));
  for (int i = 0; i < 300; ++i)
    if (i % 10 != 0) s.clear(handles[static_cast<std::size_t>(i)]);
  // A timer cleared by one that runs before it in the same tick does not run.
  s.setTimeout(5, [&] { s.clear(handles[20]); });
  // A single frame takes in all the due times from 5 to 12, so the order within one tick is what
  // gets tested.
  w.frames(1);
  std::vector<int> want;
  // Builds the expected order the plain way, by due time and then by creation. Number 20 is left
  // out: it was due at 12, and the timer at 5 cleared it.
  for (int due = 10; due < 13; ++due)
    for (int i = 0; i < 300; i += 10)
      if (10 + i % 3 == due && i != 20) want.push_back(i);
  EXPECT_EQ(ran, want);
  // Cleared timers must not stay in the count, nor may timeouts that have run.
  EXPECT_EQ(s.size(), 0u);
}

TEST(Scheduler, ATimerMadeByATimerWaitsForTheNextTick) {
  World w;
  std::uint64_t outer = 0, inner = 0;
  w.runtime.scheduler.setTimeout(0, [&] {
    outer = w.runtime.tickCount();
    w.runtime.scheduler.setTimeout(0, [&] { inner = w.runtime.tickCount(); });
  });
  w.frames(3);
  // The inner timer has no delay and is due at once, yet it runs one tick later. Otherwise a timer
  // that keeps making new ones could hold a tick forever.
  EXPECT_EQ(inner, outer + 1);
}

TEST(Scheduler, OwnerBoundTimersAreDroppedWithTheirOwner) {
  World w;
  auto owner = std::make_shared<rt::Clip>();
  w.stage().addChild(owner);
  int fired = 0;
  // The owner's life is passed along with the callback, and all three kinds of timer must respect
  // it.
  w.runtime.scheduler.setTimeout(100, [&] { ++fired; }, owner->life());
  int iv = w.runtime.scheduler.setInterval(50, [&] { ++fired; }, owner->life());
  w.runtime.scheduler.onFrame([&] { ++fired; }, owner->life());
  owner->destroy();
  owner.reset();
  w.runtime.advance(500);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(w.runtime.scheduler.active(iv));
}

TEST(Scheduler, FrameCallbacksRunEveryTick) {
  World w;
  int n = 0;
  int h = w.runtime.scheduler.onFrame([&] { ++n; });
  w.frames(5);
  w.runtime.scheduler.clear(h);
  w.frames(5);
  EXPECT_EQ(n, 5);
}

// Puts a bare clip on the stage, because the tween calls are given the object and not the runtime.
struct TweenTest : ::testing::Test {
  World w;
  std::shared_ptr<rt::Clip> box = std::make_shared<rt::Clip>();
  void SetUp() override { w.stage().addChild(box); }
};

TEST_F(TweenTest, EasesToTheTargetAndCompletes) {
  bool done = false;
  // The tween's duration is in seconds while `advance` takes milliseconds. Just the properties
  // named in the braces are moved.
  rt::tween(*box, 1.0, {.x = 100, .alpha = 0}, {.ease = rt::Ease::Linear, .onComplete = [&] { done = true; }});
  w.runtime.advance(500);
  // The tolerance of 2 allows for the last frame not falling exactly on 500 ms.
  EXPECT_NEAR(box->x, 50, 2);
  w.runtime.advance(520);
  // The end values are compared exactly: the last step must set the target itself, not a value
  // computed close to it.
  EXPECT_DOUBLE_EQ(box->x, 100);
  EXPECT_DOUBLE_EQ(box->alpha, 0);
  EXPECT_TRUE(done);
  EXPECT_EQ(w.runtime.tweens.size(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsQuadraticOut) {
  rt::tween(*box, 1.0, {.x = 100});
  w.runtime.advance(250);
  // The tween starts with the clock at 0 and lasts one second, so the clock in seconds is also its
  // progress. At 0.25 the curve gives 100 * 0.25 * 1.75 = 43.75, where a linear one would give 25.
  double t = (w.runtime.now()) / 1000.0;
  EXPECT_NEAR(box->x, 100 * t * (2 - t), 0.5);
}

TEST_F(TweenTest, ANewTweenTakesThePropertyOver) {
  rt::tween(*box, 1.0, {.x = 100, .y = 100}, {.ease = rt::Ease::Linear});
  w.runtime.advance(500);
  // Takes over x halfway, while the first tween still has y to finish. Both have ended 1100 ms
  // later.
  rt::tween(*box, 1.0, {.x = -100}, {.ease = rt::Ease::Linear});
  w.runtime.advance(1100);
  EXPECT_DOUBLE_EQ(box->x, -100) << "the old tween gave x up";
  EXPECT_DOUBLE_EQ(box->y, 100) << "and kept y";
}

TEST_F(TweenTest, TakeoverAndCleanUpTouchOnlyTheirOwnObject) {
  auto other = std::make_shared<rt::Clip>();
  w.stage().addChild(other);
  rt::tween(*box, 1.0, {.x = 100}, {.ease = rt::Ease::Linear});
  rt::tween(*other, 1.0, {.x = 100}, {.ease = rt::Ease::Linear});
  int kept = rt::tween(*other, 1.0, {.y = 100}, {.ease = rt::Ease::Linear});
  rt::tween(*box, 1.0, {.x = -100}, {.ease = rt::Ease::Linear});  // takes x over from box's tween only
  // Four were started, but the first lost its one property to the last and ended, leaving three.
  EXPECT_EQ(w.runtime.tweens.size(), 3u);
  box->destroy();
  // Destroying the box removes its remaining tween at once, without waiting for a frame.
  EXPECT_EQ(w.runtime.tweens.size(), 2u);
  EXPECT_TRUE(w.runtime.tweens.running(kept));
  w.runtime.advance(1100);
  EXPECT_DOUBLE_EQ(other->x, 100);
  EXPECT_DOUBLE_EQ(other->y, 100);
}

// An object's tweens stay found through takeovers, kills, ends and the sweeps between frames.
TEST_F(TweenTest, TweensAreFoundByIdAndByObjectThroughEndsAndSweeps) {
  auto& tweens = w.runtime.tweens;
  int both = rt::tween(*box, 1.0, {.x = 100, .y = 100}, {.ease = rt::Ease::Linear});
  int x = rt::tween(*box, 0.1, {.x = 50}, {.ease = rt::Ease::Linear});  // both keeps y
  int alpha = rt::tween(*box, 1.0, {.alpha = 0});
  tweens.kill(alpha);
  EXPECT_FALSE(tweens.running(alpha));
  EXPECT_TRUE(tweens.running(both));
  // The killed tween is out of the count before any frame has run, so the count must not depend on
  // the sweep.
  EXPECT_EQ(tweens.size(), 2u);
  w.runtime.advance(200);  // x ends and leaves its object's list; the sweep drops it and alpha
  EXPECT_FALSE(tweens.running(x));
  EXPECT_DOUBLE_EQ(box->x, 50);
  int y = rt::tween(*box, 1.0, {.y = -100});  // takes y, the last thing `both` held: it ends
  EXPECT_FALSE(tweens.running(both));
  EXPECT_TRUE(tweens.running(y));
  EXPECT_EQ(tweens.size(), 1u);

  // Many objects, every other tween killed: the rest are found by id across the gaps.
  std::vector<std::shared_ptr<rt::Clip>> others;
  std::vector<int> ids;
  for (int i = 0; i < 40; ++i) {
    others.push_back(std::make_shared<rt::Clip>());
    w.stage().addChild(others.back());
    ids.push_back(rt::tween(*others.back(), 10.0, {.x = 1}));
  }
  for (int i = 0; i < 40; i += 2) tweens.kill(ids[static_cast<std::size_t>(i)]);
  w.frames(1);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(tweens.running(ids[static_cast<std::size_t>(i)]), i % 2 == 1) << i;
  // An id beyond those handed out is simply not running.
  EXPECT_FALSE(tweens.running(ids.back() + 1000));
  // Indexes 1, 5, ... 37 are ten of the twenty odd ones still running. The other ten stay, along
  // with the box's y tween.
  for (int i = 1; i < 40; i += 4) others[static_cast<std::size_t>(i)]->destroy();
  EXPECT_EQ(tweens.size(), 1u + 10u);
  box->destroy();
  EXPECT_FALSE(tweens.running(y));
  EXPECT_EQ(tweens.size(), 10u);
}

TEST_F(TweenTest, DelayRepeatYoyoAndRepeatDelay) {
  int completes = 0;
  // Two repeats make three runs. They take 0.5-1.0 s out, 1.25-1.75 s back and 2.0-2.5 s out
  // again, with a pause of 0.25 s between them. The object ends at 100 because the number of runs
  // is odd.
  rt::tween(*box, 0.5, {.x = 100},
            {.ease = rt::Ease::Linear, .delay = 0.5, .repeat = 2, .repeatDelay = 0.25, .yoyo = true,
             .onComplete = [&] { ++completes; }});
  w.runtime.advance(400);
  EXPECT_DOUBLE_EQ(box->x, 0) << "still in its delay";
  w.runtime.advance(620);   // ~1.02 s: first run done
  EXPECT_NEAR(box->x, 100, 0.1);
  w.runtime.advance(200);   // ~1.22 s: waiting between runs
  EXPECT_NEAR(box->x, 100, 0.1);
  w.runtime.advance(300);   // ~1.52 s: coming back
  EXPECT_LT(box->x, 100);
  w.runtime.advance(2000);
  EXPECT_NEAR(box->x, 100, 0.1) << "three runs: out, back, out";
  // Completion is reported once after the last run, not after each run.
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, AForeverTweenMovesOnEveryOtherFrameAndKeepsItsTiming) {
  rt::tween(*box, 0.5, {.x = 100}, {.ease = rt::Ease::Linear, .repeat = -1, .yoyo = true});
  int changes = 0;
  double last = box->x;
  for (int f = 0; f < 24; ++f) {  // within the first run
    w.frames(1);
    if (box->x != last) ++changes;
    last = box->x;
  }
  // A tween that repeats forever moves on half of the 24 frames, unlike the finite ones.
  EXPECT_EQ(changes, 12);
  // Ten seconds are twenty runs of half a second, and an even number of runs brings the object
  // back to 0. Skipped frames must not add up to a delay.
  w.runtime.advance(10000 - w.runtime.now());  // twenty runs on: back where it started, on time
  // The object covers 200 units a second, so the tolerance of about 6.7 is its travel in a
  // thirtieth of a second.
  EXPECT_NEAR(box->x, 0, 100.0 * 2 / 30);
  w.runtime.advance(250);
  EXPECT_NEAR(box->x, 50, 100.0 * 2 / 30);
}

TEST_F(TweenTest, ForeverUntilTheObjectIsDestroyed) {
  rt::tween(*box, 0.1, {.rotation = 90}, {.repeat = -1});
  w.runtime.advance(2000);
  // Twenty runs have passed and the tween is still there. A repeat count of -1 ends with the
  // object, not with time.
  EXPECT_EQ(w.runtime.tweens.size(), 1u);
  box->destroy();
  w.runtime.advance(100);
  EXPECT_EQ(w.runtime.tweens.size(), 0u);
}

}  // namespace
