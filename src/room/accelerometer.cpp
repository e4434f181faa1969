/*
 * Passes the stage's accelerometer readings to a handler, and turns the x readings into
 * side-to-side shakes that move a chain of steps on. Listening to a step subscribes the source if
 * need be; readings then raise the two direction flags, and once both are up the first listening
 * step still open completes and starts its successor. The direction flags live in the level and
 * are shared by the steps that listen.
 */
#include "room/accelerometer.h"

#include <algorithm>

namespace room {

void Accelerometer::subscribe(std::function<void(double, double, double)> handler) {
  auto* st = level_.stage();
  if (!st) return;
  subscribed_ = true;
  stage_ = st->weak();
  // Owner-bound: the listener goes when the level is discarded.
  st->addListener(rt::EventType::Accelerometer, rt::ListenerKey{this, "updateHandler"},
                  [handler = std::move(handler)](rt::Event& e) { handler(e.ax, e.ay, e.az); }, level_.life());
}

// The stage is remembered weakly by subscribe(), so the listener comes off that same stage, and a
// stage already gone is skipped.
void Accelerometer::unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto st = stage_.lock()) st->removeListener(rt::EventType::Accelerometer, rt::ListenerKey{this, "updateHandler"});
}

ShakeSequence::ShakeSequence(RoomLevel& level, std::string plusFlag, std::string minusFlag, std::vector<ShakeStep> steps,
                             double threshold)
    : level_(level), source_(level), plus_(std::move(plusFlag)), minus_(std::move(minusFlag)), steps_(std::move(steps)),
      threshold_(threshold) {}

bool ShakeSequence::listening(int k) const { return std::find(listening_.begin(), listening_.end(), k) != listening_.end(); }

void ShakeSequence::listen(int k) {
  if (k < 1 || static_cast<std::size_t>(k) > steps_.size() || listening(k)) return;
  listening_.push_back(k);
  if (!source_.subscribed()) source_.subscribe([this](double x, double, double) { reading(x); });
}

void ShakeSequence::reading(double x) {
  if (x > threshold_) level_.flags.set(plus_, true);
  if (x < -threshold_) level_.flags.set(minus_, true);
  // With a threshold of 0.3, readings of 0.5, 0.1 and -0.4 raise plus, nothing, then minus, and
  // the third gets past this line.
  if (!level_.isSet(plus_) || !level_.isSet(minus_)) return;
  // The first listening step that can complete takes the shake; the others saw the same readings.
  for (int k : listening_) {
    const auto& once = steps_[static_cast<std::size_t>(k - 1)].once;
    if (!once.empty() && level_.isSet(once)) continue;
    complete(k);
    // Leaving at once matters: complete() changes listening_, which this loop is walking.
    return;
  }
}

void ShakeSequence::complete(int k) {
  auto keep = level_.self();
  const ShakeStep& s = steps_[static_cast<std::size_t>(k - 1)];
  if (!s.once.empty()) level_.flags.set(s.once, true);
  // Cleared before `done` and the next step, which therefore needs both sides anew.
  level_.flags.set(plus_, false);
  level_.flags.set(minus_, false);
  std::erase(listening_, k);
  if (listening_.empty()) source_.unsubscribe();
  if (s.done) s.done();
  if (static_cast<std::size_t>(k) < steps_.size()) listen(k + 1);
}

std::vector<std::string> ShakeSequence::misses(const std::string& name) const {
  std::vector<std::string> out;
  auto need = [&](const std::string& f) {
    if (!f.empty() && !level_.flag(f)) out.push_back("shake sequence '" + name + "': no flag '" + f + "'");
  };
  need(plus_);
  need(minus_);
  for (const auto& s : steps_) need(s.once);
  return out;
}

}  // namespace room
