// The backend's services and input mapping, without a display or an audio device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "runtime/backend/sdl/ads.h"
#include "runtime/backend/sdl/browser.h"
#include "runtime/backend/sdl/offscreen.h"
#include "runtime/backend/sdl/sound.h"
#include "runtime/backend/sdl/tilt.h"
#include "runtime/services/download.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/runtime.h"

namespace {

using rt::AdKind;
using rt::sdl::DesktopTilt;
using rt::sdl::Reading;

TEST(Browser, OnlyWebAddressesAreOpened) {
  struct Case { const char* url; bool web; };
  const Case cases[] = {
      {"https://example.org/games", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"ftp://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"http://exa mple.org", false},
      {"http://example.org/\n", false},
      {"httpx://example.org", false},
      {"", false},
  };
  rt::sdl::SdlBrowser browser;
  for (const Case& c : cases) {
    EXPECT_EQ(rt::isWebAddress(c.url), c.web) << c.url;
    if (!c.web) {
      // Only the refused addresses are passed on to open, so a correct run launches no browser.
      // The web ones are merely classified.
      EXPECT_FALSE(browser.open(c.url, "_blank")) << c.url;
    }
  }
}

TEST(Window, PointsMapBackToStageUnitsInEachDirection) {
  struct Case { double wx, wy; int w, h; double sx, sy; };
  // Each axis is scaled on its own by stage size over window size. In an 800 by 600 window, x 400
  // gives 400 * 1136 / 800 = 568 and y 300 gives 300 * 640 / 600 = 320. In the tall last case x
  // doubles and y halves.
  const Case cases[] = {
      {0, 0, 1136, 640, 0, 0},
      {568, 320, 1136, 640, 568, 320},
      {400, 300, 800, 600, 568, 320},    // a window of another shape: stretched, not letterboxed
      {1920, 1080, 1920, 1080, 1136, 640},
      {100, 100, 568, 1280, 200, 50},
  };
  for (const Case& c : cases) {
    rt::Point p = rt::sdl::windowToStage(c.wx, c.wy, c.w, c.h);
    EXPECT_DOUBLE_EQ(p.x, c.sx) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(p.y, c.sy) << c.w << "x" << c.h;
  }
}

// Runs the tilt for some frames and returns every reading made.
std::vector<Reading> frames(DesktopTilt& t, int n) {
  std::vector<Reading> out;
  // A frame without a reading adds nothing, so the length of the result counts readings and not
  // frames.
  for (int i = 0; i < n; ++i)
    if (auto r = t.frame()) out.push_back(*r);
  return out;
}

TEST(DesktopTilt, ArrowsTiltByOneG) {
  struct Case { std::vector<DesktopTilt::Arrow> held; Reading expected; };
  using A = DesktopTilt::Arrow;
  // Left and up are negative, right and down positive, and held arrows add up per axis. Opposite
  // arrows cancel to -1 + 1 = 0, yet a reading is still sent, which the size check below relies
  // on.
  const Case cases[] = {
      {{A::Left}, {-1, 0, 0}},
      {{A::Right}, {1, 0, 0}},
      {{A::Up}, {0, -1, 0}},
      {{A::Down}, {0, 1, 0}},
      {{A::Left, A::Down}, {-1, 1, 0}},
      {{A::Left, A::Right}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    DesktopTilt t;
    for (A a : c.held) t.press(a);
    // One frame is enough: the first reading is due on the frame right after the press, not after
    // a repeat interval.
    std::vector<Reading> got = frames(t, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.expected);
  }
}

TEST(DesktopTilt, HeldKeysRepeatAndReleaseComesToRest) {
  DesktopTilt t;
  EXPECT_TRUE(frames(t, 30).empty());  // nothing held, nothing sent
  t.press(DesktopTilt::Arrow::Right);
  // A held arrow gives one reading per kHeldEvery frames, so four intervals must give four.
  std::vector<Reading> held = frames(t, 4 * DesktopTilt::kHeldEvery);
  EXPECT_EQ(held.size(), 4u);
  for (const Reading& r : held) EXPECT_EQ(r, (Reading{1, 0, 0}));
  t.release(DesktopTilt::Arrow::Right);
  // The release sends a single zero reading and then falls silent, however many of the 30 frames
  // remain. Without that reading the last tilt would stay in force for the receiver.
  EXPECT_EQ(frames(t, 30), (std::vector<Reading>{{0, 0, 0}}));
}

TEST(DesktopTilt, ShakeAlternatesThenRests) {
  DesktopTilt t;
  t.shake();
  // The ten extra frames leave room for the closing rest reading, which is why one more than
  // kShakeReadings is expected.
  std::vector<Reading> got = frames(t, DesktopTilt::kShakeReadings * DesktopTilt::kShakeEvery + 10);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(DesktopTilt::kShakeReadings) + 1);
  for (int i = 0; i < DesktopTilt::kShakeReadings; ++i) EXPECT_DOUBLE_EQ(got[i].x, i % 2 == 0 ? 0.6 : -0.6) << i;
  EXPECT_EQ(got.back(), (Reading{0, 0, 0}));
}

TEST(SimulatedAds, LoadsFinishLaterAndAShownAdTakesTapsUntilClosed) {
  rt::Runtime runtime;
  // The delay is 1500, so the load is still pending after 1000 and done after a further 600, at
  // 1600.
  rt::sdl::SimulatedAds ads(1500);
  ads.setUnit(AdKind::Interstitial, "inter-unit");
  EXPECT_FALSE(ads.isReady(AdKind::Interstitial));
  ads.show(AdKind::Interstitial);  // nothing loaded: nothing shown
  EXPECT_FALSE(ads.shown());

  ads.load(AdKind::Interstitial);
  EXPECT_TRUE(ads.loading(AdKind::Interstitial));
  runtime.advance(1000);
  EXPECT_FALSE(ads.isReady(AdKind::Interstitial));
  EXPECT_FALSE(ads.isReady(AdKind::Video));  // each kind loads on its own
  runtime.advance(600);
  EXPECT_TRUE(ads.isReady(AdKind::Interstitial));

  EXPECT_FALSE(ads.takesPointer({500, 300}));
  ads.show(AdKind::Interstitial);
  EXPECT_EQ(ads.shown(), AdKind::Interstitial);
  EXPECT_FALSE(ads.isReady(AdKind::Interstitial));  // used up: the next needs a load
  EXPECT_TRUE(ads.takesPointer({500, 300}));
  ads.pointerDown({500, 300});
  EXPECT_TRUE(ads.shown());  // closes on the release
  ads.pointerUp({500, 300});
  EXPECT_FALSE(ads.shown());
  EXPECT_FALSE(ads.takesPointer({500, 300}));
}

TEST(SimulatedAds, PendingLoadIsDroppedWithTheAds) {
  // The runtime outlives the ads on purpose: its clock runs past the due time of 100 when the ads
  // that asked for the load are already destroyed.
  rt::Runtime runtime;
  {
    rt::sdl::SimulatedAds ads(100);
    ads.load(AdKind::Video);
  }
  runtime.advance(500);  // the finished load must not reach the freed ads (ASan would say)
  SUCCEED();
}

TEST(SimulatedAds, BannerAndPanelAreDrawnOverTheStage) {
  rt::Runtime runtime;
  rt::sdl::SimulatedAds ads(0);
  ads.showBanner("banner-unit", 728, 90);
  // The banner is centred on the bottom edge of the stage: (1136 - 728) / 2 = 204 and 640 - 90 =
  // 550.
  EXPECT_EQ(ads.bannerRect().x, 204);
  EXPECT_EQ(ads.bannerRect().y, 550);
  EXPECT_TRUE(ads.takesPointer({568, 600}));
  EXPECT_FALSE(ads.takesPointer({100, 600}));

  rt::sdl::OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  canvas.draw(runtime.stage());
  ads.paint(canvas.painter());
  // The first point is 16 units in and 10 down from the banner's corner, the second is left of it
  // and the third far above. The stage is empty, so any colour at the first point comes from the
  // banner.
  auto banner = canvas.pixel(220, 560), beside = canvas.pixel(150, 600), top = canvas.pixel(568, 100);
  EXPECT_GT(banner.r + banner.g + banner.b, 60);
  EXPECT_EQ(beside.r + beside.g + beside.b, 0);
  EXPECT_EQ(top.r + top.g + top.b, 0);

  ads.load(AdKind::Video);
  runtime.advance(20);
  ads.show(AdKind::Video);
  canvas.draw(runtime.stage());
  ads.paint(canvas.painter());
  // The corner was outside the banner, so brightness there can only come from the full-stage
  // panel.
  top = canvas.pixel(20, 20);
  EXPECT_GT(top.r + top.g + top.b, 20);  // the panel covers the whole stage
}

TEST(MixerSound, NoAudioDeviceMeansSilence) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // The device is opened in the constructor, so the bogus driver name has to be set before it and
  // can be withdrawn straight after, before it affects other tests.
  rt::sdl::MixerSound sound(TB_CONTENT_DIR);
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(sound.silent());
  sound.playMusic("sound/music.ogg", 2147483647);
  EXPECT_FALSE(sound.playing());
  sound.stopAll();
}

TEST(MixerSound, ADeviceOpenedLaterStartsTheMusicAskedForMeanwhile) {
  struct Case { const char* what; bool stopMeanwhile; bool wantPlaying; } cases[] = {
      {"music asked for before the device opens starts with it", false, true},
      {"a stop meanwhile cancels it", true, false},
  };
  for (const auto& c : cases) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Opening is put off here, so the driver name must stay set until openDevice has run, unlike
    // in the tests that open at construction.
    rt::sdl::MixerSound sound(TB_CONTENT_DIR, rt::sdl::MixerSound::Open::Later);
    sound.playMusic("music.ogg", 2147483647);
    if (c.stopMeanwhile) sound.stopAll();
    // Nothing plays while there is no device, whether or not the request was stopped. The two
    // cases part only after the device opens.
    EXPECT_FALSE(sound.playing()) << c.what;
    sound.openDevice();
    ::unsetenv("SDL_AUDIODRIVER");
    // The skip leaves the whole test, not just this round, since the second case would lack the
    // driver as well.
    if (sound.silent()) GTEST_SKIP() << "no dummy audio driver in this SDL";
    EXPECT_EQ(sound.playing(), c.wantPlaying) << c.what;
  }
}

TEST(MixerSound, TheShippedMusicPlaysAndStops) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays to nowhere
  rt::sdl::MixerSound sound(TB_CONTENT_DIR);
  ::unsetenv("SDL_AUDIODRIVER");
  if (sound.silent()) GTEST_SKIP() << "no dummy audio driver in this SDL";
  sound.playMusic("music.ogg", 2147483647);  // found under the sound folder too
  EXPECT_TRUE(sound.playing());
  sound.stopAll();
  EXPECT_FALSE(sound.playing());
  // The earlier music was stopped first, so a track that cannot be found must leave the sound idle
  // rather than resume the old one.
  sound.playMusic("sound/no-such-track.ogg", 0);
  EXPECT_FALSE(sound.playing());
}

}  // namespace
