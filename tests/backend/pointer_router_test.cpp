// Presses reach either the ad layer or the game, whole, never split between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/backend/sdl/ads.h"
#include "runtime/backend/sdl/pointer_router.h"
#include "runtime/runtime.h"

namespace {

using rt::AdKind;

// The router sits between raw pointer calls and two receivers: the game's input and the simulated
// ads. It takes references to both, so it is declared after them; members are built top down and
// destroyed bottom up.
struct Routing : ::testing::Test {
  rt::Runtime runtime;
  rt::sdl::SimulatedAds ads{0};
  rt::sdl::PointerRouter router{runtime.input, &ads};
  std::vector<std::string> seen;  // what the game received

  void SetUp() override {
    runtime.library.loadText(R"({"symbols":[{"name":"Bg","shapes":[{"type":"rect","w":1136,"h":640,"fill":"#000000"}]}]})",
                             "routing.json");
    auto bg = runtime.makeSymbol("Bg");
    runtime.stage().addChild(bg);
    auto note = [this](const char* what) {
      return [this, what](rt::Event&) { seen.emplace_back(what); };
    };
    bg->addListener(rt::EventType::MouseDown, {this, "down"}, note("down"));
    bg->addListener(rt::EventType::MouseUp, {this, "up"}, note("up"));
    bg->addListener(rt::EventType::Click, {this, "click"}, note("click"));
    bg->addListener(rt::EventType::MouseMove, {this, "move"}, note("move"));
    // The banner is up in each test here. By its size it spans x 204 to 932 and y 550 to 640, so
    // presses at y 100 or 300 stay clear of it.
    ads.showBanner("banner", 728, 90);
  }
  void readyAd() {
    ads.load(AdKind::Interstitial);
    // Even with a load delay of 0 the ad is awaited through one advanced frame before it counts as
    // ready.
    runtime.advance(runtime.frameMs());
    ASSERT_TRUE(ads.isReady(AdKind::Interstitial));
  }
  void frame() { runtime.advance(runtime.frameMs()); }
};

TEST_F(Routing, APressOnTheGameReachesTheGame) {
  router.down({100, 100});
  router.move({110, 100});
  router.up({110, 100});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "move", "up", "click"}));
}

TEST_F(Routing, AShownAdTakesTheWholeTapAndTheGameSeesNothing) {
  readyAd();
  ads.show(AdKind::Interstitial);
  router.move({300, 300});  // hovering under the ad
  router.down({300, 300});
  router.move({320, 300});
  router.up({320, 300});
  frame();
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(ads.shown());  // the tap closed it
  // With the ad gone, a fresh press goes to the game again. No move is sent this time, so none is
  // listed.
  router.down({300, 300});
  router.up({300, 300});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(Routing, AnAdShownMidPressLetsTheGameFinishThePress) {
  readyAd();
  router.down({300, 300});
  ads.show(AdKind::Interstitial);  // a handler of the press asked for the ad
  // The press began with the game, so its move and release follow it there, although the ad is
  // already up.
  router.move({305, 300});
  router.up({305, 300});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "move", "up", "click"}));
  EXPECT_TRUE(ads.shown());  // the game's release did not close the ad
}

TEST_F(Routing, TheBannerTakesPressesOnItOnly) {
  // The point 568, 600 lies inside the banner. The next press, at x 100, is left of its edge at
  // 204.
  router.down({568, 600});
  router.up({568, 600});
  router.down({100, 600});  // beside the banner
  router.up({100, 600});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
}

}  // namespace
