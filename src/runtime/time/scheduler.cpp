#include "runtime/time/scheduler.h"

#include <algorithm>

namespace rt {

int Scheduler::add(Kind kind, double ms, Fn fn, LifeToken owner) {
  int h = next_++;
  bool bound = !owner.expired();
  double period = kind == Kind::Repeat ? std::max(ms, 1.0) : std::max(ms, 0.0);
  timers_.emplace(h, Timer{kind, now_ + period, period, std::move(fn), std::move(owner), bound});
  return h;
}

int Scheduler::setTimeout(double ms, Fn fn, LifeToken owner) { return add(Kind::Once, ms, std::move(fn), std::move(owner)); }
int Scheduler::setInterval(double ms, Fn fn, LifeToken owner) { return add(Kind::Repeat, ms, std::move(fn), std::move(owner)); }
int Scheduler::onFrame(Fn fn, LifeToken owner) { return add(Kind::Frame, 0, std::move(fn), std::move(owner)); }

void Scheduler::clear(int handle) { timers_.erase(handle); }

bool Scheduler::active(int handle) const { return timers_.count(handle) != 0; }

void Scheduler::runDue(double nowMs) {
  now_ = nowMs;
  // Timers made while this step runs wait for the next tick.
  const int newest = next_ - 1;
  for (;;) {
    int pick = 0;
    double due = 0;
    for (auto& [h, t] : timers_) {
      if (h > newest || t.kind == Kind::Frame || t.due > nowMs) continue;
      if (pick == 0 || t.due < due) { pick = h; due = t.due; }  // map order breaks ties by creation
    }
    if (pick == 0) return;
    auto it = timers_.find(pick);
    if (it->second.ownerBound && !alive(it->second.owner)) { timers_.erase(it); continue; }
    Fn fn;
    if (it->second.kind == Kind::Once) {
      fn = std::move(it->second.fn);
      timers_.erase(it);
    } else {
      it->second.due += it->second.period;
      fn = it->second.fn;
    }
    fn();
  }
}

void Scheduler::runFrame() {
  std::vector<int> handles;
  for (auto& [h, t] : timers_)
    if (t.kind == Kind::Frame) handles.push_back(h);
  for (int h : handles) {
    auto it = timers_.find(h);
    if (it == timers_.end()) continue;
    if (it->second.ownerBound && !alive(it->second.owner)) { timers_.erase(it); continue; }
    Fn fn = it->second.fn;
    fn();
  }
}

}  // namespace rt
