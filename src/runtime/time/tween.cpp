#include "runtime/time/tween.h"

#include <algorithm>
#include <cmath>

namespace rt {

double applyEase(Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return t * (2 - t);
    case Ease::QuadInOut: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::CubicIn: return t * t * t;
    case Ease::CubicOut: { double u = t - 1; return u * u * u + 1; }
    case Ease::CubicInOut: return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::SineIn: return 1 - std::cos(t * M_PI / 2);
    case Ease::SineOut: return std::sin(t * M_PI / 2);
    case Ease::SineInOut: return -(std::cos(M_PI * t) - 1) / 2;
    case Ease::BackIn: { const double s = 1.70158; return t * t * ((s + 1) * t - s); }
    case Ease::BackOut: { const double s = 1.70158; double u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
    case Ease::ElasticOut:
      if (t == 0 || t == 1) return t;
      return std::pow(2, -10 * t) * std::sin((t - 0.075) * (2 * M_PI) / 0.3) + 1;
    case Ease::BounceOut: {
      const double n = 7.5625, d = 2.75;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
      if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
      t -= 2.625 / d;
      return n * t * t + 0.984375;
    }
  }
  return t;
}

double Tweens::get(DisplayObject& o, int p) {
  switch (p) {
    case X: return o.x;
    case Y: return o.y;
    case ScaleX: return o.scaleX;
    case ScaleY: return o.scaleY;
    case Rotation: return o.rotation();
    default: return o.alpha;
  }
}

void Tweens::set(DisplayObject& o, int p, double v) {
  switch (p) {
    case X: o.x = v; break;
    case Y: o.y = v; break;
    case ScaleX: o.scaleX = v; break;
    case ScaleY: o.scaleY = v; break;
    case Rotation: o.setRotation(v); break;
    default: o.alpha = v; break;
  }
}

int Tweens::to(DisplayObject& target, double seconds, TweenTo props, TweenOptions options) {
  Tween t;
  t.id = next_++;
  t.targetId = target.id();
  t.target = target.weak_from_this();
  t.life = target.life();
  t.durationMs = std::max(0.0, seconds * 1000);
  t.startMs = now_ + std::max(0.0, options.delay * 1000);
  t.end[X] = props.x; t.end[Y] = props.y; t.end[ScaleX] = props.scaleX; t.end[ScaleY] = props.scaleY;
  t.end[Rotation] = props.rotation; t.end[Alpha] = props.alpha;
  t.runsLeft = options.repeat < 0 ? -1 : options.repeat + 1;
  t.options = std::move(options);
  // The new tween takes its properties over from any running tween of the same object.
  std::vector<int>& mine = byTarget_[t.targetId];
  std::erase_if(mine, [&](int id) {
    Tween& other = tweens_.at(id);
    for (int p = 0; p < PropCount; ++p)
      if (t.end[p]) other.end[p].reset();
    bool empty = std::none_of(std::begin(other.end), std::end(other.end), [](const auto& e) { return e.has_value(); });
    if (empty) tweens_.erase(id);
    return empty;
  });
  mine.push_back(t.id);
  int id = t.id;
  tweens_.emplace(id, std::move(t));
  return id;
}

void Tweens::erase(std::map<int, Tween>::iterator it) {
  auto of = byTarget_.find(it->second.targetId);
  if (of != byTarget_.end()) {
    std::erase(of->second, it->first);
    if (of->second.empty()) byTarget_.erase(of);
  }
  tweens_.erase(it);
}

void Tweens::kill(int id) {
  if (auto it = tweens_.find(id); it != tweens_.end()) erase(it);
}

void Tweens::killOf(const DisplayObject& target) {
  auto of = byTarget_.find(target.id());
  if (of == byTarget_.end()) return;
  for (int id : of->second) tweens_.erase(id);
  byTarget_.erase(of);
}

bool Tweens::running(int id) const { return tweens_.count(id) != 0; }

void Tweens::advance(double nowMs) {
  now_ = nowMs;
  std::vector<std::function<void()>> completed;
  for (auto& [id, t] : tweens_) {
    auto obj = t.target.lock();
    if (!obj || !alive(t.life)) { t.runsLeft = 0; continue; }
    if (nowMs < t.startMs) continue;
    if (!t.started) {
      for (int p = 0; p < PropCount; ++p) t.from[p] = get(*obj, p);
      t.started = true;
    }
    double k = t.durationMs <= 0 ? 1.0 : (nowMs - t.startMs) / t.durationMs;
    bool runDone = k >= 1;
    double e = applyEase(t.options.ease, std::min(k, 1.0));
    if (t.reversed) e = 1 - e;
    for (int p = 0; p < PropCount; ++p)
      if (t.end[p]) set(*obj, p, t.from[p] + (*t.end[p] - t.from[p]) * e);
    if (!runDone) continue;
    if (t.runsLeft > 0) --t.runsLeft;
    if (t.runsLeft == 0) {
      if (t.options.onComplete) completed.push_back(t.options.onComplete);
      continue;
    }
    // Another run: from the same start unless yoyo sends it back the other way.
    if (t.options.yoyo) t.reversed = !t.reversed;
    t.startMs += t.durationMs + t.options.repeatDelay * 1000;
  }
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    auto at = it++;
    if (at->second.runsLeft == 0) erase(at);
  }
  for (auto& fn : completed) fn();
}

}  // namespace rt
