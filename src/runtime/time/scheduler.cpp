/*
 * Runs timed callbacks from an array of slots and a queue of small entries. add() fills a slot and
 * queues an entry with its due time and handle; runDue() takes entries up to the tick's time and
 * ignores those that no longer match their slot, so clearing a timer need not search the queue for
 * it. Frame callbacks have a map of their own but draw handles from the same counter, so clear()
 * and active() take either kind.
 */
#include "runtime/time/scheduler.h"

#include <algorithm>
#include <cmath>

namespace rt {

int Scheduler::add(bool repeat, double ms, Fn fn, LifeToken owner) {
  int h = next_++;
  // Remembered now because an empty token and an expired one look alike later, and a timer without
  // an owner must not be dropped.
  bool bound = !owner.expired();
  // The 1 ms floor keeps runDue() from dividing by a zero period.
  double period = repeat ? std::max(ms, 1.0) : std::max(ms, 0.0);
  double due = now_ + period;
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int>(slots_.size());
    slots_.emplace_back();
  }
  slots_[static_cast<std::size_t>(slot)] = Timer{h, repeat, bound, due, period, std::move(fn), std::move(owner)};
  slotOf_[h] = slot;
  ++live_;
  // Timers made while this step runs wait for the next tick.
  if (running_) waiting_.push_back({due, h, slot});
  else queue({due, h, slot});
  return h;
}

int Scheduler::setTimeout(double ms, Fn fn, LifeToken owner) { return add(false, ms, std::move(fn), std::move(owner)); }
int Scheduler::setInterval(double ms, Fn fn, LifeToken owner) { return add(true, ms, std::move(fn), std::move(owner)); }

int Scheduler::onFrame(Fn fn, LifeToken owner) {
  int h = next_++;
  bool bound = !owner.expired();
  frames_.emplace(h, Timer{h, false, bound, 0, 0, std::move(fn), std::move(owner)});
  return h;
}

const Scheduler::Timer* Scheduler::find(int handle) const {
  auto it = slotOf_.find(handle);
  return it == slotOf_.end() ? nullptr : &slots_[static_cast<std::size_t>(it->second)];
}

void Scheduler::release(int slot) {
  Timer& t = slots_[static_cast<std::size_t>(slot)];
  slotOf_.erase(t.handle);
  // Handle 0 matches no queued entry, so whatever is still queued for this slot turns stale.
  t = Timer{};
  freeSlots_.push_back(slot);
  --live_;
  tidy();
}

void Scheduler::clear(int handle) {
  auto it = slotOf_.find(handle);
  if (it == slotOf_.end()) {
    frames_.erase(handle);
    return;
  }
  release(it->second);
}

bool Scheduler::active(int handle) const { return find(handle) != nullptr || frames_.count(handle) != 0; }

void Scheduler::queue(Entry e) {
  // After an entry due at 100, another due at 100 joins the line, as its handle is higher; one due
  // at 50 goes to the heap.
  if (inOrder_.empty() || !Later{}(inOrder_.back(), e)) {
    inOrder_.push_back(e);
    return;
  }
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

// Takes the earliest entry due by nowMs off the queue.
bool Scheduler::nextDue(double nowMs, Entry& out) {
  bool line = !inOrder_.empty() && inOrder_.front().due <= nowMs;
  bool heap = !heap_.empty() && heap_.front().due <= nowMs;
  if (line && heap) line = !Later{}(inOrder_.front(), heap_.front());
  if (line) {
    out = inOrder_.front();
    inOrder_.pop_front();
    return true;
  }
  if (!heap) return false;
  out = heap_.front();
  std::pop_heap(heap_.begin(), heap_.end(), Later{});
  heap_.pop_back();
  return true;
}

// Cleared timers leave their entries in the queue; once those outnumber the live timers they
// are swept, so setting and clearing timers again and again keeps the queue small.
void Scheduler::tidy() {
  std::size_t queued = heap_.size() + inOrder_.size();
  if (queued < 64 || queued <= 2 * live_) return;
  auto stale = [&](const Entry& e) {
    const Timer& t = slots_[static_cast<std::size_t>(e.slot)];
    return t.handle != e.handle || t.due != e.due;
  };
  std::erase_if(heap_, stale);
  std::make_heap(heap_.begin(), heap_.end(), Later{});
  std::erase_if(inOrder_, stale);
}

void Scheduler::runDue(double nowMs) {
  now_ = nowMs;
  running_ = true;
  Entry e;
  while (nextDue(nowMs, e)) {
    Timer& t = slots_[static_cast<std::size_t>(e.slot)];
    if (t.handle != e.handle || t.due != e.due) continue;
    Fn fn;
    if (t.ownerBound && !alive(t.owner)) {
      release(e.slot);
      continue;
    }
    if (!t.repeat) {
      // Moved out first, because release() resets the slot; released before the call, so the
      // callback finds its own handle inactive.
      fn = std::move(t.fn);
      release(e.slot);
    } else {
      // The next occurrence after this tick: the ones a long tick passed over are skipped.
      t.due += (std::floor((nowMs - t.due) / t.period) + 1) * t.period;
      // Due at 100 with period 100, a tick at 350 gives 100 + 3 * 100 = 400. Should rounding leave
      // the result at or before nowMs, the timer would run twice in this tick.
      if (t.due <= nowMs) t.due += t.period;
      queue({t.due, e.handle, e.slot});
      fn = t.fn;
    }
    fn();  // may make or clear timers: `t` is not used past here
  }
  running_ = false;
  for (const Entry& w : waiting_) queue(w);
  waiting_.clear();
}

void Scheduler::runFrame() {
  std::vector<int> handles;
  handles.reserve(frames_.size());
  for (auto& [h, t] : frames_) handles.push_back(h);
  // Looping over a snapshot leaves callbacks added during this frame for the next one; the lookup
  // skips those cleared meanwhile.
  for (int h : handles) {
    auto it = frames_.find(h);
    if (it == frames_.end()) continue;
    if (it->second.ownerBound && !alive(it->second.owner)) { frames_.erase(it); continue; }
    Fn fn = it->second.fn;
    fn();
  }
}

}  // namespace rt
