/*
 * Turns key state into at most one reading a frame: a shake goes first, then held arrows, then a
 * single zero reading once all are released.
 */
#include "runtime/backend/sdl/tilt.h"

namespace rt::sdl {

void DesktopTilt::press(Arrow a) {
  // Key repeats stop here, so they cannot restart the held pace.
  if (held_[static_cast<int>(a)]) return;
  held_[static_cast<int>(a)] = true;
  changed_ = true;
}

void DesktopTilt::release(Arrow a) {
  if (!held_[static_cast<int>(a)]) return;
  held_[static_cast<int>(a)] = false;
  changed_ = true;
  if (!held_[0] && !held_[1] && !held_[2] && !held_[3]) restPending_ = true;
}

std::optional<Reading> DesktopTilt::frame() {
  bool any = held_[0] || held_[1] || held_[2] || held_[3];
  double tx = (held_[1] ? 1 : 0) - (held_[0] ? 1 : 0), ty = (held_[3] ? 1 : 0) - (held_[2] ? 1 : 0);
  if (shakeLeft_ > 0) {
    if (shakeWait_ > 0) {
      --shakeWait_;
      return std::nullopt;
    }
    double x = (kShakeReadings - shakeLeft_) % 2 == 0 ? 0.6 : -0.6;
    --shakeLeft_;
    shakeWait_ = kShakeEvery - 1;
    // With no arrow held, a zero reading must follow, or -0.6 would stay the last one sent.
    if (shakeLeft_ == 0 && !any) restPending_ = true;
    return Reading{x, ty, 0};
  }
  if (any) {
    if (changed_ || heldWait_ <= 0) {
      changed_ = false;
      // Five frames without a reading follow, and the sixth repeats it.
      heldWait_ = kHeldEvery - 1;
      return Reading{tx, ty, 0};
    }
    --heldWait_;
    return std::nullopt;
  }
  changed_ = false;
  if (restPending_) {
    restPending_ = false;
    return Reading{0, 0, 0};
  }
  return std::nullopt;
}

}  // namespace rt::sdl
