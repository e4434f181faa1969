/*
 * Lights four lamps in turn, either for a clip that owns its counter and timer or for any
 * container whose caller supplies the counter.
 */
#include "levels/level8/running_lights.h"

namespace levels {

void runningLightsStep(rt::Container& lamps, int& counter) {
  for (int k = 1; k <= 4; ++k)
    if (auto* lamp = lamps.child<rt::Clip>("lt" + std::to_string(k))) lamp->gotoAndStop(1);
  counter += 1;
  if (auto* lamp = lamps.child<rt::Clip>("lt" + std::to_string(counter))) lamp->gotoAndStop(2);
  // Wrapping comes after lighting, so the counter is already 0 while lt4 is on and the next step
  // lights lt1.
  if (counter == 4) counter = 0;
}

RunningLights::RunningLights(std::shared_ptr<const room::ClipRow> row, std::function<int*(room::RoomLevel&)> handle)
    : SceneClip(std::move(row)), handle_(std::move(handle)) {
  addFrameScript(4, [this] {
    arrive(4);
    start();
  });
}

void RunningLights::start() {
  stop();
  auto* l = level();
  if (!l) return;
  int* field = handle_(*l);
  if (!field) return;
  // The level's field may still hold an earlier clip's interval; it is cleared before being
  // overwritten.
  rt::clearTimer(*field);
  counter_ = 0;
  *field = rt::setInterval(700, [this] { runningLightsStep(*this, counter_); }, life());
}

}  // namespace levels
