#pragma once
// One-shot delays, repeating intervals and per-frame callbacks, run by the tick.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "runtime/display/display_object.h"

namespace rt {

class Scheduler {
 public:
  using Fn = std::function<void()>;
  // Handles are positive and never reused in a run. With an owner, the timer is dropped
  // once the owner is destroyed.
  int setTimeout(double ms, Fn fn, LifeToken owner = {});
  int setInterval(double ms, Fn fn, LifeToken owner = {});
  int onFrame(Fn fn, LifeToken owner = {});
  // Clearing 0, an unknown or a finished handle does nothing.
  void clear(int handle);
  bool active(int handle) const;
  std::size_t size() const { return timers_.size(); }

  // Tick steps: due timers (earliest due first, ties in creation order), then frame callbacks.
  void runDue(double nowMs);
  void runFrame();
  double now() const { return now_; }
  void setNow(double ms) { now_ = ms; }

 private:
  enum class Kind { Once, Repeat, Frame };
  struct Timer {
    Kind kind;
    double due, period;
    Fn fn;
    LifeToken owner;
    bool ownerBound;
  };
  int add(Kind kind, double ms, Fn fn, LifeToken owner);
  std::map<int, Timer> timers_;  // by handle, which is creation order
  int next_ = 1;
  double now_ = 0;
};

}  // namespace rt
