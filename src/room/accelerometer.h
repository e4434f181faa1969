#pragma once
// The accelerometer as a level sees it, and the shake sequences built on it.
//
// An `Accelerometer` is one source of readings (x, y, z in units of standard gravity, as the
// stage's accelerometer events bring them). A level subscribes a handler and may withdraw it;
// the subscription is owned by the level and goes with it. Two sources of one level are two
// subscriptions: each reading reaches both.
//
// A `ShakeSequence` is a chain of steps on a source of its own: each step waits for one shake
// from side to side (a reading with x above the threshold and one with x below minus the
// threshold, in either order, however far apart), then runs what it moves and hands over to the
// next step. The direction flags and the steps' once-flags are flags of the level:
//
//   room::ShakeSequence fan{*this, "shakef1", "shakef2",
//                           {{.once = "ft1", .done = [this] { fanTo(2); }}, {.once = "ft2", ...}}};
//   fan.listen(1);   // step 1 listens (a step already listening is not added twice)
//
// On completion, in this order: the step's once-flag is set, both direction flags are cleared,
// the step stops listening, its `done` runs, and the next step starts listening from the next
// reading on. A step whose once-flag is already set takes readings but never completes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "room/room_level.h"

namespace room {

class Accelerometer {
 public:
  explicit Accelerometer(RoomLevel& level) : level_(level) {}
  Accelerometer(const Accelerometer&) = delete;
  Accelerometer& operator=(const Accelerometer&) = delete;
  ~Accelerometer() { unsubscribe(); }
  // Replaces the handler if one is subscribed already; does nothing off the stage.
  void subscribe(std::function<void(double x, double y, double z)> handler);
  void unsubscribe();
  bool subscribed() const { return subscribed_; }

 private:
  RoomLevel& level_;
  std::weak_ptr<rt::DisplayObject> stage_;  // the stage subscribed to
  bool subscribed_ = false;
};

struct ShakeStep {
  std::string once{};            // set on completion; while set the step never completes; empty: none
  std::function<void()> done{};  // what the step moves
};

class ShakeSequence {
 public:
  // `plusFlag` and `minusFlag`: the level's flags for a reading past +threshold and past
  // -threshold seen (the thresholds themselves count for nothing).
  ShakeSequence(RoomLevel& level, std::string plusFlag, std::string minusFlag, std::vector<ShakeStep> steps,
                double threshold = 0.3);
  ShakeSequence(const ShakeSequence&) = delete;
  ShakeSequence& operator=(const ShakeSequence&) = delete;

  // Step k (from 1) starts listening, unless it listens already.
  void listen(int k);
  bool listening(int k) const;
  bool listening() const { return !listening_.empty(); }
  std::size_t steps() const { return steps_.size(); }
  const Accelerometer& source() const { return source_; }
  // Flags named by the sequence that the level does not have, one line each.
  std::vector<std::string> misses(const std::string& name) const;

 private:
  void reading(double x);
  void complete(int k);

  RoomLevel& level_;
  Accelerometer source_;
  std::string plus_, minus_;
  std::vector<ShakeStep> steps_;
  double threshold_;
  std::vector<int> listening_;  // in the order they started
};

}  // namespace room
