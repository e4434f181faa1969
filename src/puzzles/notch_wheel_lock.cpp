/*
 * Builds a lock's row from its columns and turns presses into wheel steps. PuzzleClip drives it: a
 * press reaches press(), which moves one wheel, and matched() then reads the wheels' frames, so
 * the current frames are the lock's whole state.
 */
#include "puzzles/notch_wheel_lock.h"

#include <algorithm>

namespace puzzles {

NotchWheelRow notchWheelRow(const NotchWheelColumns& c) {
  NotchWheelRow r;
  r.className = c.className;
  // Overrides the base row's 100 ms, so the wheels go live while the clip is being made.
  r.startDelayMs = 0;
  r.wheels = c.wheels;
  r.lastFrame = c.lastFrame;
  r.targets = c.targets;
  r.gate = c.gate;
  r.handoverNeedsPuzzle = c.handoverNeedsPuzzle;
  if (c.ad == NotchWheelColumns::Ad::AtCheck) r.handover.push_back(step::interstitial());
  else r.handover.push_back(step::interstitial(c.delayMs));
  r.handover.push_back(step::setFlag(c.solvedFlag, c.delayMs));
  if (!c.release.empty())
    r.handover.push_back(step::call(c.release, c.delayMs));
  r.handover.push_back(step::levelView(c.view, c.delayMs));
  return r;
}

NotchWheelLock::NotchWheelLock(std::shared_ptr<const NotchWheelRow> row) : PuzzleClip(row), row_(std::move(row)) {}

std::vector<PartSet> NotchWheelLock::parts() const { return {{row_->wheelStem, row_->wheels}}; }

int NotchWheelLock::wheel(int k) {
  auto* w = part(row_->wheelStem, k);
  return w ? w->currentFrame() : 0;
}

// With lastFrame 250: 1 gives 11, 241 gives min(251, 250) = 250, and 250 gives 1.
int NotchWheelLock::next(int f) const { return f >= row_->lastFrame ? 1 : std::min(f + 10, row_->lastFrame); }

void NotchWheelLock::press(const std::string& stem, int k) {
  if (auto* w = part(stem, k)) w->gotoAndStop(next(w->currentFrame()));
}

bool NotchWheelLock::matched() {
  for (int k = 1; k <= row_->wheels; ++k) {
    auto t = static_cast<std::size_t>(k - 1);
    // A missing wheel reads 0, which is no frame, and a wheel without a target keeps the lock
    // shut.
    if (t >= row_->targets.size() || wheel(k) != row_->targets[t]) return false;
  }
  return true;
}

void registerNotchWheelLocks(rt::ClassRegistry& classes, const std::vector<NotchWheelRow>& rows) {
  registerRows<NotchWheelLock>(classes, rows);
}

}  // namespace puzzles
