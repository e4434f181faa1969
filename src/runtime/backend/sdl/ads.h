#pragma once
// A desktop stand-in for the ad network: loads finish after a short delay on the runtime's
// scheduler, the banner is a placeholder strip at the bottom centre, and a shown interstitial or
// video ad is a panel over the game that the player closes with a tap.
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/geometry.h"
#include "runtime/services/platform.h"

namespace rt::sdl {

class Painter;

class SimulatedAds : public Ads {
 public:
  explicit SimulatedAds(double loadDelayMs = 1500) : loadDelayMs_(loadDelayMs) {}

  void showBanner(const std::string& unitId, int width, int height) override;
  void setUnit(AdKind kind, const std::string& unitId) override { state(kind).unit = unitId; }
  bool isReady(AdKind kind) const override { return state(kind).ready; }
  void show(AdKind kind) override;
  void load(AdKind kind) override;

  // The ad shown over the game, if any.
  std::optional<AdKind> shown() const { return shown_; }
  bool loading(AdKind kind) const { return state(kind).loading; }
  // The banner's strip in stage units; empty until a banner is shown.
  Rect bannerRect() const { return banner_; }

  // Whether a press at this stage point belongs to the ad layer rather than the game.
  bool takesPointer(Point stage) const;
  // A press and its release on the ad layer; a release closes the ad shown.
  void pointerDown(Point stage);
  void pointerUp(Point stage);

  // Draws the banner and any shown ad; call after the stage is drawn.
  void paint(Painter& painter) const;

 private:
  struct Unit {
    std::string unit;
    bool ready = false, loading = false;
  };
  Unit& state(AdKind k) { return units_[static_cast<int>(k)]; }
  const Unit& state(AdKind k) const { return units_[static_cast<int>(k)]; }

  double loadDelayMs_;
  Unit units_[2];
  std::optional<AdKind> shown_;
  std::string bannerUnit_;
  Rect banner_;
  bool pressOnAd_ = false;
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);  // drops pending loads when the ads go
};

}  // namespace rt::sdl
