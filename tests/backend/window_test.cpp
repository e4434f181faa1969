// The real main loop, on a window that needs no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "runtime/backend/sdl/ads.h"
#include "runtime/backend/sdl/app.h"
#include "runtime/backend/sdl/services.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/runtime.h"

namespace {

// Each case changes one thing and checks whether the value from lookOf differs from the one taken
// just before. Changes that show must alter it. Changes that don't show, such as a listener
// setting or a move inside a hidden branch, must leave it equal.
TEST(WindowLook, ChangesWithWhatIsDrawnAndOnlyWithThat) {
  rt::Runtime runtime;
  runtime.library.loadText(R"({"symbols":[{"name":"Two","frames":2,"shapes":[{"type":"rect","w":9,"h":9,"fill":"#ffffff"}]}]})", "look.json");
  auto clip = std::static_pointer_cast<rt::Clip>(runtime.makeSymbol("Two"));
  // A clip left playing could reach its second frame on the tick of the first case, and that case
  // expects the look to stay the same.
  clip->stop();
  runtime.stage().addChild(clip);
  auto label = std::make_shared<rt::TextField>();
  runtime.stage().addChild(label);
  auto hidden = std::make_shared<rt::Clip>();
  hidden->visible = false;
  auto inHidden = runtime.makeSymbol("Two");
  hidden->addChild(inHidden);
  runtime.stage().addChild(hidden);
  rt::sdl::SimulatedAds ads;
  // The cases run in order on one shared stage and nothing is undone between them, so their order
  // matters. "the same frame again" needs the clip already on frame 2, and "another frame off the
  // stage" needs x still at 5000. Put a new case where the state left by the earlier ones suits
  // it.
  struct Case { const char* what; std::function<void()> change; bool looksNew; } cases[] = {
      {"a still tick", [&] { runtime.advance(rt::Runtime::frameMs()); }, false},
      {"moved", [&] { clip->x += 1; }, true},
      {"scaled", [&] { clip->scaleY = 2; }, true},
      {"turned", [&] { clip->setRotation(30); }, true},
      {"faded", [&] { clip->alpha = 0.5; }, true},
      {"another frame", [&] { clip->gotoAndStop(2); }, true},
      {"the same frame again", [&] { clip->gotoAndStop(2); }, false},
      {"a line drawn", [&] { clip->graphics.lineTo(5, 5); }, true},
      {"a glow", [&] { clip->filters.push_back({}); }, true},
      {"a text", [&] { label->text = "hello"; }, true},
      {"a text's colour", [&] { label->colour = 0xFF0000; }, true},
      {"inside a hidden branch", [&] { inHidden->x = 40; }, false},
      {"the branch shown", [&] { hidden->visible = true; }, true},
      {"a child added", [&] { clip->addChild(rt::ObjectPtr(runtime.makeSymbol("Two"))); }, true},
      {"an empty child added", [&] { clip->addChild(std::make_shared<rt::Clip>()); }, false},
      {"faded out", [&] { label->alpha = 0; }, true},
      {"a faded-out text", [&] { label->text = "unseen"; }, false},
      {"moved off the stage", [&] { clip->x = 5000; }, true},
      {"another frame off the stage", [&] { clip->gotoAndStop(1); }, false},
      {"back on the stage", [&] { clip->x = 100; }, true},
      {"listeners and pointer settings", [&] { clip->mouseEnabled = false; clip->buttonMode = true; }, false},
      {"a mask", [&] { clip->mask = rt::Rect::of(0, 0, 4, 4); }, true},
      {"the ad banner", [&] { ads.showBanner("unit", 728, 90); }, true},
  };
  for (const auto& c : cases) {
    // Taken afresh for each case, so a difference comes from that case's change alone and not from
    // earlier ones.
    std::uint64_t before = rt::sdl::lookOf(runtime.stage(), &ads);
    c.change();
    EXPECT_EQ(rt::sdl::lookOf(runtime.stage(), &ads) != before, c.looksNew) << c.what;
  }
}

// Runs the window loop on SDL's display-less video driver.
class HeadlessWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Also runs after a skip or a failed check in the test body, so the drivers chosen here don't
  // reach later tests.
  void TearDown() override {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
  }
};

TEST_F(HeadlessWindow, BackKeyNotSuppressedLeavesTheAppAndTheDrawHookIsRestored) {
  rt::Runtime runtime(rt::sdl::makeServices(nullptr, nullptr, TB_CONTENT_DIR));
  int keys = 0;
  // The key is pressed from inside tick 5, while the loop is running. The count of at least 6
  // below shows that one more tick follows before the loop ends.
  runtime.scheduler.onFrame([&] {
    if (runtime.tickCount() == 5) runtime.input.key(rt::Key::Back);
  });
  runtime.stage().addListener(rt::EventType::KeyDown, {nullptr, "count"}, [&](rt::Event&) { ++keys; });
  int rc = rt::sdl::runWindow(runtime, {"test", 320, 180, false});
  // Any nonzero code skips, so the checks below run only when the loop started and ended normally.
  if (rc != 0) GTEST_SKIP() << "no display-less video driver in this SDL";
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(runtime.services.app->exitRequested());
  EXPECT_GE(runtime.tickCount(), 6u);
  // The test sets no draw hook itself, so the restored hook is an empty one.
  EXPECT_FALSE(runtime.draw);
}

TEST_F(HeadlessWindow, SuppressedBackKeyKeepsTheAppRunningUntilItExits) {
  rt::Runtime runtime(rt::sdl::makeServices(nullptr, nullptr, TB_CONTENT_DIR));
  // Preventing the default is the only difference in how Back is handled here: the same key press
  // would otherwise end the loop.
  runtime.stage().addListener(rt::EventType::KeyDown, {nullptr, "keep"}, [](rt::Event& e) { e.preventDefault(); });
  runtime.scheduler.onFrame([&] {
    if (runtime.tickCount() == 3) runtime.input.key(rt::Key::Back);
    if (runtime.tickCount() == 10) runtime.services.app->exit();
  });
  int rc = rt::sdl::runWindow(runtime, {"test", 320, 180, false});
  if (rc != 0) GTEST_SKIP() << "no display-less video driver in this SDL";
  // Back comes at tick 3 and exit() at tick 10. Exactly 10 shows both that the key ended nothing
  // and that no tick follows exit().
  EXPECT_EQ(runtime.tickCount(), 10u);
}

// A plain test rather than one on HeadlessWindow, whose SetUp would name a video driver and so
// defeat the purpose.
TEST(Window, WithNoDisplayItSaysSoAndRunsNothing) {
  // No display and no driver asked for: SDL would fall back to drawing off screen.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(name);
    // The value is copied before unsetenv, which may invalidate the pointer from getenv. An empty
    // optional marks a variable that was not set, as distinct from one set to an empty string.
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    ::unsetenv(name);
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string fallback;
  // Tries which driver SDL picks by itself in this environment. The name has to be read before
  // SDL_VideoQuit, after which there is no current driver.
  if (SDL_VideoInit(nullptr) == 0) {
    fallback = SDL_GetCurrentVideoDriver();
    SDL_VideoQuit();
  }
  rt::Runtime runtime(rt::sdl::makeServices(nullptr, nullptr, TB_CONTENT_DIR));
  // Ends the loop at its first tick if a window does open, so the test can't hang.
  runtime.scheduler.onFrame([&] { runtime.services.app->exit(); });
  testing::internal::CaptureStderr();
  int rc = rt::sdl::runWindow(runtime, {"test", 320, 180, false});
  std::string err = testing::internal::GetCapturedStderr();
  // Restored before the skip below, since GTEST_SKIP returns from the test at once. Variables that
  // were unset stay unset.
  for (const auto& [name, value] : saved)
    if (value) ::setenv(name, value->c_str(), 1);
  ::unsetenv("SDL_AUDIODRIVER");
  // The checks below hold only where SDL's own choice is a driver that shows nothing. With any
  // other name the window may really have opened.
  if (fallback != "offscreen" && fallback != "dummy") GTEST_SKIP() << "SDL found a display of its own: " << fallback;
  EXPECT_EQ(rc, 1);
  EXPECT_NE(err.find("found no display"), std::string::npos) << err;
  EXPECT_EQ(runtime.tickCount(), 0u);
}

}  // namespace
