#include "runtime/backend/sdl/pointer_router.h"

namespace rt::sdl {

void PointerRouter::down(Point p) {
  if (pressOnAd_ || pressInGame_) return;  // one pointer at a time
  if (ads_ && ads_->takesPointer(p)) {
    pressOnAd_ = true;
    ads_->pointerDown(p);
    return;
  }
  pressInGame_ = true;
  input_.pointerDown(p);
}

void PointerRouter::move(Point p) {
  if (pressOnAd_) return;
  if (!pressInGame_ && ads_ && ads_->shown()) return;  // the game sees no hovering under an ad
  input_.pointerMove(p);
}

void PointerRouter::up(Point p) {
  if (pressOnAd_) {
    pressOnAd_ = false;
    ads_->pointerUp(p);
    return;
  }
  if (!pressInGame_) return;
  pressInGame_ = false;
  input_.pointerUp(p);
}

}  // namespace rt::sdl
