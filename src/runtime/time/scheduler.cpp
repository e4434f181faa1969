#include "runtime/time/scheduler.h"

#include <algorithm>
#include <cmath>

namespace rt {

int Scheduler::add(bool repeat, double ms, Fn fn, LifeToken owner) {
  int h = next_++;
  bool bound = !owner.expired();
  double period = repeat ? std::max(ms, 1.0) : std::max(ms, 0.0);
  double due = now_ + period;
  timed_.emplace(h, Timer{repeat, due, period, std::move(fn), std::move(owner), bound});
  // Timers made while this step runs wait for the next tick.
  if (running_) waiting_.push_back({due, h});
  else queue({due, h});
  return h;
}

int Scheduler::setTimeout(double ms, Fn fn, LifeToken owner) { return add(false, ms, std::move(fn), std::move(owner)); }
int Scheduler::setInterval(double ms, Fn fn, LifeToken owner) { return add(true, ms, std::move(fn), std::move(owner)); }

int Scheduler::onFrame(Fn fn, LifeToken owner) {
  int h = next_++;
  bool bound = !owner.expired();
  frames_.emplace(h, Timer{false, 0, 0, std::move(fn), std::move(owner), bound});
  return h;
}

void Scheduler::clear(int handle) {
  if (timed_.erase(handle) == 0) frames_.erase(handle);
  dropStaleEntries();
}

bool Scheduler::active(int handle) const { return timed_.count(handle) != 0 || frames_.count(handle) != 0; }

void Scheduler::queue(Entry e) {
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

// Cleared timers leave their entries behind; once they outnumber the live ones the queue is
// rebuilt, so setting and clearing long timers again and again keeps it small.
void Scheduler::dropStaleEntries() {
  if (heap_.size() < 64 || heap_.size() < 2 * timed_.size()) return;
  std::erase_if(heap_, [&](const Entry& e) {
    auto it = timed_.find(e.handle);
    return it == timed_.end() || it->second.due != e.due;
  });
  std::make_heap(heap_.begin(), heap_.end(), Later{});
}

void Scheduler::runDue(double nowMs) {
  now_ = nowMs;
  running_ = true;
  while (!heap_.empty() && heap_.front().due <= nowMs) {
    Entry e = heap_.front();
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
    auto it = timed_.find(e.handle);
    if (it == timed_.end() || it->second.due != e.due) continue;
    Timer& t = it->second;
    if (t.ownerBound && !alive(t.owner)) {
      timed_.erase(it);
      continue;
    }
    Fn fn;
    if (!t.repeat) {
      fn = std::move(t.fn);
      timed_.erase(it);
    } else {
      // The next occurrence after this tick: the ones a long tick passed over are skipped.
      double steps = std::floor((nowMs - t.due) / t.period) + 1;
      t.due += steps * t.period;
      if (t.due <= nowMs) t.due += t.period;
      queue({t.due, e.handle});
      fn = t.fn;
    }
    fn();
  }
  running_ = false;
  for (const Entry& e : waiting_) queue(e);
  waiting_.clear();
}

void Scheduler::runFrame() {
  std::vector<int> handles;
  handles.reserve(frames_.size());
  for (auto& [h, t] : frames_) handles.push_back(h);
  for (int h : handles) {
    auto it = frames_.find(h);
    if (it == frames_.end()) continue;
    if (it->second.ownerBound && !alive(it->second.owner)) { frames_.erase(it); continue; }
    Fn fn = it->second.fn;
    fn();
  }
}

}  // namespace rt
