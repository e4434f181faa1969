/*
 * Stands in for an ad service on the desktop: a load is a timed wait, and ads are drawn as plain
 * cards over the stage. A kind of ad goes from loading to ready to shown, and showing it uses up
 * the load. Pointer presses are tested against the ad on screen and the banner, and a release
 * closes the ad or logs a banner tap.
 */
#include "runtime/backend/sdl/ads.h"

#include <cstdio>

#include "runtime/backend/sdl/painter.h"
#include "runtime/runtime.h"

namespace rt::sdl {

namespace {
const char* kindName(AdKind k) { return k == AdKind::Interstitial ? "interstitial" : "video ad"; }
}  // namespace

void SimulatedAds::showBanner(const std::string& unitId, int width, int height) {
  bannerUnit_ = unitId;
  // Centred along the bottom edge of the stage.
  banner_ = Rect::of((kStageWidth - width) / 2, kStageHeight - height, width, height);
}

void SimulatedAds::load(AdKind kind) {
  Unit& u = state(kind);
  // A repeated call neither restarts the wait nor discards a loaded ad.
  if (u.ready || u.loading) return;
  u.loading = true;
  Runtime* rt = Runtime::currentOrNull();
  if (!rt) {  // nothing to wait on: the load finishes at once
    u.loading = false;
    u.ready = true;
    return;
  }
  rt->scheduler.setTimeout(
      loadDelayMs_,
      [this, kind] {
        Unit& done = state(kind);
        done.loading = false;
        done.ready = true;
      },
      LifeToken(life_));
}

void SimulatedAds::show(AdKind kind) {
  Unit& u = state(kind);
  // Does nothing without a finished load or while another ad is up, so the load is kept for a
  // later call.
  if (!u.ready || shown_) return;
  // The load is spent, so showing this kind again needs a new load.
  u.ready = false;
  shown_ = kind;
  std::fprintf(stderr, "ads: showing the %s (unit %s)\n", kindName(kind), u.unit.c_str());
}

bool SimulatedAds::takesPointer(Point stage) const { return shown_.has_value() || banner_.contains(stage); }

void SimulatedAds::pointerDown(Point stage) { pressOnAd_ = takesPointer(stage); }

void SimulatedAds::pointerUp(Point stage) {
  // A release counts if its press began on an ad. Letting go of a press that began on the game
  // does not close an ad that appeared meanwhile.
  if (!pressOnAd_) return;
  pressOnAd_ = false;
  if (shown_) shown_.reset();
  else if (banner_.contains(stage)) std::fprintf(stderr, "ads: banner tapped (unit %s)\n", bannerUnit_.c_str());
}

void SimulatedAds::paint(Painter& painter) const {
  if (!banner_.empty) {
    painter.fillRect(banner_, 0x2A2F38, 0.94);
    painter.strokeRect(banner_, 0x9AA4B4, 1, 2);
    Rect line = Rect::of(banner_.x, banner_.y + banner_.h / 2 - 16, banner_.w, 32);
    painter.text("Ad banner  " + bannerUnit_, line, 22, 0xE8ECF2, 1, TextField::Align::Centre, false);
  }
  if (shown_) {
    // Painted after the banner, so the shade covers it too.
    painter.fillRect(Rect::of(0, 0, kStageWidth, kStageHeight), 0x10151C, 0.96);
    Rect card = Rect::of(168, 140, kStageWidth - 336, kStageHeight - 280);
    painter.fillRect(card, 0x26303E, 1, 18);
    painter.strokeRect(card, 0x7FA8D8, 1, 3, 18);
    // What it is, and how it goes away: a player who cannot tell would think the tap was lost.
    std::string what = std::string("Advertisement (") + kindName(*shown_) + ")";
    painter.text(what, Rect::of(card.x, card.y + 70, card.w, 60), 44, 0xFFFFFF, 1, TextField::Align::Centre, true);
    painter.text("Tap anywhere to close it", Rect::of(card.x, card.y + 160, card.w, 50), 34, 0xFDE68A, 1,
                 TextField::Align::Centre, true);
    painter.text("unit " + state(*shown_).unit, Rect::of(card.x, card.y + 250, card.w, 40), 22, 0xB8C4D4, 1,
                 TextField::Align::Centre, false);
  }
}

}  // namespace rt::sdl
