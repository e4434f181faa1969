#pragma once
// Running lights: four lamps `lt1`..`lt4` (frame 1 off, frame 2 on) lit one at a time on a
// repeating 700 ms interval. A clip of this design starts its interval on entering its lit
// frame 4 and stores the handle in a field of the level; the interval belongs to the clip, so
// it stops whenever the clip's view is left or the level goes, and an earlier one is stopped
// before a new one starts.
#include <functional>
#include <memory>

#include "room/scene_clip.h"

namespace levels {

// One step: every lamp off, the counter up by one, lamp `counter` on, 4 wraps back to 0.
void runningLightsStep(rt::Container& lamps, int& counter);

class RunningLights : public room::SceneClip {
 public:
  // `handle` finds the level's field that keeps this member's interval handle.
  RunningLights(std::shared_ptr<const room::ClipRow> row, std::function<int*(room::RoomLevel&)> handle);
  int counter() const { return counter_; }

 private:
  void start();
  std::function<int*(room::RoomLevel&)> handle_;
  int counter_ = 0;
};

}  // namespace levels
