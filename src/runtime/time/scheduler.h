#pragma once
// One-shot delays, repeating intervals and per-frame callbacks, run by the tick.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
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
  std::size_t size() const { return live_ + frames_.size(); }

  // Tick steps: due timers (earliest due first, ties in creation order), then frame callbacks.
  // A repeating timer runs at most once a tick: occurrences a long tick passed over are skipped,
  // and it keeps its phase.
  void runDue(double nowMs);
  void runFrame();
  double now() const { return now_; }
  void setNow(double ms) { now_ = ms; }

 private:
  struct Timer {
    int handle = 0;  // 0: the slot is free
    bool repeat = false, ownerBound = false;
    double due = 0, period = 0;
    Fn fn;
    LifeToken owner;
  };
  // A place in the queue. An entry whose slot has since been freed or reused is stale and
  // skipped when it comes up.
  struct Entry {
    double due;
    int handle, slot;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.handle > b.handle; }
  };
  int add(bool repeat, double ms, Fn fn, LifeToken owner);
  const Timer* find(int handle) const;
  void release(int slot);
  void queue(Entry e);
  bool nextDue(double nowMs, Entry& out);
  void tidy();

  std::vector<Timer> slots_;               // one-shot and repeating timers, side by side
  std::vector<int> freeSlots_;
  std::unordered_map<int, int> slotOf_;    // handle -> slot of each live timer
  std::size_t live_ = 0;
  // The queue: entries that come in order (as timers set alike one after another do) wait in a
  // plain line, the others in a min-heap on (due, handle); the next due is the smaller front.
  std::deque<Entry> inOrder_;
  std::vector<Entry> heap_;
  std::vector<Entry> waiting_;             // made while due timers run: queued after that step
  std::map<int, Timer> frames_;            // per-frame callbacks, in creation order
  int next_ = 1;
  double now_ = 0;
  bool running_ = false;
};

}  // namespace rt
