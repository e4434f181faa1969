#pragma once
// Time as the game sees it: real in the game, virtual in tests and scripted runs.
// Nothing in the game reads wall time; the tick takes its time from a Clock.
#include <chrono>

namespace rt {

class Clock {
 public:
  enum class Kind { Real, Virtual };
  explicit Clock(Kind kind = Kind::Virtual) : kind_(kind), start_(std::chrono::steady_clock::now()) {}

  Kind kind() const { return kind_; }
  // Milliseconds since the clock was made (real) or as far as it was moved on (virtual).
  double nowMs() const {
    if (kind_ == Kind::Virtual) return virtualMs_;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  // Moves a virtual clock on; a real clock ignores it.
  void advance(double ms) {
    if (kind_ == Kind::Virtual && ms > 0) virtualMs_ += ms;
  }

 private:
  Kind kind_;
  std::chrono::steady_clock::time_point start_;
  double virtualMs_ = 0;
};

}  // namespace rt
