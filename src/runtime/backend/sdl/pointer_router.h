#pragma once
// Sends each press, from its start to its release, either to the ad layer or to the game.
#include "runtime/backend/sdl/ads.h"
#include "runtime/input/input.h"

namespace rt::sdl {

class PointerRouter {
 public:
  // `ads` may be null: every press goes to the game.
  PointerRouter(Input& input, SimulatedAds* ads) : input_(input), ads_(ads) {}

  void down(Point p);
  void move(Point p);
  void up(Point p);
  // The window lost focus: the game's input ends any press itself.
  void focusLost() { pressInGame_ = false; }

 private:
  Input& input_;
  SimulatedAds* ads_;
  bool pressOnAd_ = false, pressInGame_ = false;
};

}  // namespace rt::sdl
