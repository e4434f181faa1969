#pragma once
// Accelerometer readings made from keys on a desktop: arrow keys tilt by one g, S shakes.
#include <optional>

namespace rt::sdl {

struct Reading {
  double x = 0, y = 0, z = 0;  // in g
  friend bool operator==(const Reading&, const Reading&) = default;
};

class DesktopTilt {
 public:
  enum class Arrow { Left, Right, Up, Down };
  static constexpr int kShakeReadings = 2;  // +0.6 g, then -0.6 g on x: one shake from side to side
  static constexpr int kShakeEvery = 2;     // frames between shake readings
  static constexpr int kHeldEvery = 6;      // frames between repeated readings while a key is held

  void press(Arrow a);
  void release(Arrow a);
  void shake() { shakeLeft_ = kShakeReadings; shakeWait_ = 0; }
  // Called once a frame: the reading to send in this frame, if any.
  std::optional<Reading> frame();

 private:
  bool held_[4] = {false, false, false, false};
  bool changed_ = false, restPending_ = false;
  int shakeLeft_ = 0, shakeWait_ = 0, heldWait_ = 0;
};

}  // namespace rt::sdl
