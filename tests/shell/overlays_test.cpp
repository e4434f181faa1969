// What stands over a screen: a shown ad, the quit dialog, the options panel. Each must be seen,
// and nothing underneath may answer while it stands.
#include <gtest/gtest.h>

#include "runtime/backend/sdl/ads.h"
#include "runtime/backend/sdl/offscreen.h"
#include "runtime/backend/sdl/pointer_router.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellRun;

// Whether `o` is `ancestor` or lies inside it.
bool within(const rt::DisplayObject* o, const rt::DisplayObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

TEST(Overlays, AShownAdIsDrawnOverTheStageAndTheTapThatClosesItDoesNothingElse) {
  auto owned = std::make_unique<rt::sdl::SimulatedAds>(0);
  auto* ads = owned.get();
  ShellRun run(shelltest::WithAds(std::move(owned)));
  run.toMenu();
  run.startLevel(1);
  // The first request only loads; the next one shows what has loaded.
  run.play("tap options\nwait 600\ntap closeOp\nwait 600\ntap options\nwait 600\n");
  ASSERT_EQ(ads->shown(), rt::AdKind::Interstitial);

  rt::sdl::OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  ASSERT_TRUE(canvas.ok()) << canvas.error();
  canvas.draw(run.runtime.stage());
  auto bare = canvas.pixel(568, 470);
  canvas.draw(run.runtime.stage(), ads);
  auto card = canvas.pixel(568, 470), corner = canvas.pixel(8, 8);
  // The ad's card (#26303e) stands in the middle, its dark sheet over the rest of the stage.
  EXPECT_NE(bare, card);
  EXPECT_NEAR(card.r, 0x26, 3);
  EXPECT_NEAR(card.g, 0x30, 3);
  EXPECT_NEAR(card.b, 0x3E, 3);
  EXPECT_LT(corner.r + corner.g + corner.b, 3 * 0x20);

  // A tap on Walkthrough, where the panel's button stands under the ad: it closes the ad only.
  rt::sdl::PointerRouter router(run.runtime.input, ads);
  rt::Point walk = run.m->findPath("optionsPanel/walk_mc")->getBounds().centre();
  auto tap = [&] {
    router.down(walk);
    router.up(walk);
    run.runtime.advance(100);
  };
  tap();
  EXPECT_FALSE(ads->shown());
  EXPECT_TRUE(run.browser().opened.empty());
  tap();
  ASSERT_EQ(run.browser().opened.size(), 1u);
  EXPECT_EQ(run.browser().opened[0].first, run.m->settings().walkthroughPages[1]);
}

TEST(Overlays, ModalPanelsTakeThePointerFromEverythingBehindAndStayClearOfTheBanner) {
  struct Case {
    const char* what;
    bool inLevel;
    const char* open;   // driver lines that open the panel
    const char* panel;  // its instance name
    const char* cover;  // what takes the pointer around it: the panel itself or its backdrop
    const char* under;  // a control behind it that must not answer
    const char* stays;  // the shell label that must hold after the tap behind
  } cases[] = {
      {"quit dialog on the menu", false, "key back\nwait 100\n", "gamesClose_mc", "gamesClose_mc", "play_btn", "playPage"},
      {"quit dialog over a level", true, "key back\nwait 100\n", "gamesClose_mc", "gamesClose_mc", "exit_btn", "addlevel"},
      {"options panel over a level", true, "tap options\nwait 600\n", "optionsPanel", "optionsBackdrop", "exit_btn", "addlevel"},
  };
  for (const auto& c : cases) {
    ShellRun run;
    run.toMenu();
    if (c.inLevel) run.startLevel(1);
    rt::DisplayObject* under = run.m->findPath(c.under);
    ASSERT_NE(under, nullptr) << c.what;
    rt::Point behind = under->getBounds().centre();
    run.play(c.open);
    auto* panel = run.m->findPath(c.panel);
    auto* cover = run.m->findPath(c.cover);
    ASSERT_NE(panel, nullptr) << c.what;
    ASSERT_NE(cover, nullptr) << c.what;

    // Every corner and edge of the stage, and the control behind, land on the panel or its backdrop.
    for (rt::Point p : {rt::Point{2, 2}, rt::Point{1134, 2}, rt::Point{2, 638}, rt::Point{1134, 638},
                        rt::Point{568, 2}, rt::Point{568, 638}, behind}) {
      rt::DisplayObject* hit = rt::Input::hitTarget(run.runtime.stage(), p);
      EXPECT_TRUE(within(hit, panel) || within(hit, cover))
          << c.what << " at " << p.x << ", " << p.y;
    }
    run.runtime.input.pointerDown(behind);
    run.runtime.input.pointerUp(behind);
    run.runtime.advance(1000);
    EXPECT_EQ(run.m->currentLabel(), c.stays) << c.what;
    if (c.inLevel) {
      auto* level = dynamic_cast<shelltest::TestLevel*>(run.clip("cont_mc")->children().at(0).get());
      ASSERT_NE(level, nullptr) << c.what;
      EXPECT_EQ(level->ends, 0) << c.what << ": the level behind was ended";
    }

    // The panel's own box stands centred, inside the stage and above the banner (y 550).
    rt::Rect box = panel->globalMatrix().apply(panel->ownBounds());
    EXPECT_NEAR(box.centre().x, 568, 1) << c.what;
    EXPECT_LE(box.bottom(), 550) << c.what;
    EXPECT_GE(box.y, 0) << c.what;
    EXPECT_GE(box.x, 0) << c.what;
    EXPECT_LE(box.right(), 1136) << c.what;
  }
}

}  // namespace
