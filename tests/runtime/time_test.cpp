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
  int iv = s.setInterval(40, [&] { w.log.push_back("iv"); });
  w.runtime.advance(100);
  EXPECT_EQ(w.log, (std::vector<std::string>{"iv", "a50", "iv", "b100", "c100"}));
  s.clear(iv);
  w.log.clear();
  w.runtime.advance(200);
  EXPECT_TRUE(w.log.empty());
}

TEST(Scheduler, HandlesArePositiveUniqueAndClearingDeadOnesIsHarmless) {
  World w;
  auto& s = w.runtime.scheduler;
  int a = s.setTimeout(10, [] {});
  int b = s.setInterval(10, [] {});
  int c = s.onFrame([] {});
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  w.runtime.advance(20);
  EXPECT_FALSE(s.active(a));
  EXPECT_NO_THROW({ s.clear(0); s.clear(a); s.clear(a); s.clear(9999); });
  EXPECT_TRUE(s.active(b));
}

TEST(Scheduler, EveryDueOccurrenceRunsOnce) {
  World w;
  int n = 0;
  w.runtime.scheduler.setInterval(1000, [&] { ++n; });
  w.runtime.advance(5000);
  EXPECT_EQ(n, 5);
  // A long real-clock tick still runs each missed occurrence once.
  w.runtime.tick(w.runtime.now() + 3000);
  EXPECT_EQ(n, 8);
}

TEST(Scheduler, ATimerMadeByATimerWaitsForTheNextTick) {
  World w;
  std::uint64_t outer = 0, inner = 0;
  w.runtime.scheduler.setTimeout(0, [&] {
    outer = w.runtime.tickCount();
    w.runtime.scheduler.setTimeout(0, [&] { inner = w.runtime.tickCount(); });
  });
  w.frames(3);
  EXPECT_EQ(inner, outer + 1);
}

TEST(Scheduler, OwnerBoundTimersAreDroppedWithTheirOwner) {
  World w;
  auto owner = std::make_shared<rt::Clip>();
  w.stage().addChild(owner);
  int fired = 0;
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

struct TweenTest : ::testing::Test {
  World w;
  std::shared_ptr<rt::Clip> box = std::make_shared<rt::Clip>();
  void SetUp() override { w.stage().addChild(box); }
};

TEST_F(TweenTest, EasesToTheTargetAndCompletes) {
  bool done = false;
  rt::tween(*box, 1.0, {.x = 100, .alpha = 0}, {.ease = rt::Ease::Linear, .onComplete = [&] { done = true; }});
  w.runtime.advance(500);
  EXPECT_NEAR(box->x, 50, 2);
  w.runtime.advance(520);
  EXPECT_DOUBLE_EQ(box->x, 100);
  EXPECT_DOUBLE_EQ(box->alpha, 0);
  EXPECT_TRUE(done);
  EXPECT_EQ(w.runtime.tweens.size(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsQuadraticOut) {
  rt::tween(*box, 1.0, {.x = 100});
  w.runtime.advance(250);
  double t = (w.runtime.now()) / 1000.0;
  EXPECT_NEAR(box->x, 100 * t * (2 - t), 0.5);
}

TEST_F(TweenTest, ANewTweenTakesThePropertyOver) {
  rt::tween(*box, 1.0, {.x = 100, .y = 100}, {.ease = rt::Ease::Linear});
  w.runtime.advance(500);
  rt::tween(*box, 1.0, {.x = -100}, {.ease = rt::Ease::Linear});
  w.runtime.advance(1100);
  EXPECT_DOUBLE_EQ(box->x, -100) << "the old tween gave x up";
  EXPECT_DOUBLE_EQ(box->y, 100) << "and kept y";
}

TEST_F(TweenTest, DelayRepeatYoyoAndRepeatDelay) {
  int completes = 0;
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
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ForeverUntilTheObjectIsDestroyed) {
  rt::tween(*box, 0.1, {.rotation = 90}, {.repeat = -1});
  w.runtime.advance(2000);
  EXPECT_EQ(w.runtime.tweens.size(), 1u);
  box->destroy();
  w.runtime.advance(100);
  EXPECT_EQ(w.runtime.tweens.size(), 0u);
}

}  // namespace
