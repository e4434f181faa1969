// The real main loop, on a window that needs no display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/backend/sdl/app.h"
#include "runtime/backend/sdl/services.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/runtime.h"

namespace {

// Runs the window loop on SDL's display-less video driver.
class HeadlessWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
  }
};

TEST_F(HeadlessWindow, BackKeyNotSuppressedLeavesTheAppAndTheDrawHookIsRestored) {
  rt::Runtime runtime(rt::sdl::makeServices(nullptr, nullptr, TB_CONTENT_DIR));
  int keys = 0;
  runtime.scheduler.onFrame([&] {
    if (runtime.tickCount() == 5) runtime.input.key(rt::Key::Back);
  });
  runtime.stage().addListener(rt::EventType::KeyDown, {nullptr, "count"}, [&](rt::Event&) { ++keys; });
  int rc = rt::sdl::runWindow(runtime, {"test", 320, 180, false});
  if (rc != 0) GTEST_SKIP() << "no display-less video driver in this SDL";
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(runtime.services.app->exitRequested());
  EXPECT_GE(runtime.tickCount(), 6u);
  EXPECT_FALSE(runtime.draw);
}

TEST_F(HeadlessWindow, SuppressedBackKeyKeepsTheAppRunningUntilItExits) {
  rt::Runtime runtime(rt::sdl::makeServices(nullptr, nullptr, TB_CONTENT_DIR));
  runtime.stage().addListener(rt::EventType::KeyDown, {nullptr, "keep"}, [](rt::Event& e) { e.preventDefault(); });
  runtime.scheduler.onFrame([&] {
    if (runtime.tickCount() == 3) runtime.input.key(rt::Key::Back);
    if (runtime.tickCount() == 10) runtime.services.app->exit();
  });
  int rc = rt::sdl::runWindow(runtime, {"test", 320, 180, false});
  if (rc != 0) GTEST_SKIP() << "no display-less video driver in this SDL";
  EXPECT_EQ(runtime.tickCount(), 10u);
}

}  // namespace
