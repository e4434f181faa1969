/*
 * Animates a display object's position, scale, rotation and alpha from their current values to
 * given ends, shaped by an easing curve. Tweens sit in one vector ordered by id, and each object
 * also threads its own through a linked list of ids that starts at its tweens_ field. Starting a
 * tween uses that list to take properties away from older ones. Ending one only marks it dead and
 * unlinks it, so indexes stay valid until advance() sweeps the vector. advance() also sets the
 * clock from which new tweens count their delay.
 */
#include "runtime/time/tween.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
// An endless tween 50 ms into its run is drawn as if at 33.3 ms, the last whole step.
constexpr double kForeverStepMs = 2000.0 / 60;  // two frames
}  // namespace

double applyEase(Ease ease, double t) {
  // Only the input is clamped: the Back and Elastic curves still return values outside 0 to 1 on
  // the way.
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
      // The formula alone would end at about 1.0005 for t = 1, leaving the object slightly off its
      // end value.
      if (t == 0 || t == 1) return t;
      return std::pow(2, -10 * t) * std::sin((t - 0.075) * (2 * M_PI) / 0.3) + 1;
    case Ease::BounceOut: {
      // d * d equals n, so the first arc reaches exactly 1 at t = 1 / d; the later arcs dip to
      // 0.75, 0.9375 and 0.984375.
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
  // A repeat of 2 gives 3 runs. Initializers run in order, so repeat and delay are read before
  // options is moved from.
  auto made = std::make_unique<Tween>(Tween{.runsLeft = options.repeat < 0 ? -1 : options.repeat + 1,
                                            .target = &target,
                                            .life = target.life(),
                                            .durationMs = std::max(0.0, seconds * 1000),
                                            .startMs = now_ + std::max(0.0, options.delay * 1000),
                                            .end = {},
                                            .from = {},
                                            .options = std::move(options)});
  // Must keep the order of Prop, since the index serves as both array slot and bit: x with scaleX
  // gives takes = 1 + 4 = 5.
  const std::optional<double> wanted[PropCount] = {props.x,      props.y,        props.scaleX,
                                                    props.scaleY, props.rotation, props.alpha};
  std::uint8_t takes = 0;
  for (int p = 0; p < PropCount; ++p)
    if (wanted[p]) {
      made->end[p] = *wanted[p];
      takes |= static_cast<std::uint8_t>(1u << p);
    }
  // The new tween takes its properties over from any running tween of the same object; one left
  // with none ends.
  for (int at = target.tweens_; at != 0;) {
    std::ptrdiff_t i = find(at);
    if (i < 0) break;
    Entry& other = entries_[static_cast<std::size_t>(i)];
    at = other.nextOfTarget;
    other.takes = static_cast<std::uint8_t>(other.takes & ~takes);
    if (other.takes == 0) end(static_cast<std::size_t>(i));
  }
  int id = next_++;
  // Appending the highest id keeps the vector sorted, which find() relies on. Linking after the
  // takeover loop keeps the tween from stripping itself.
  entries_.push_back(Entry{id, target.tweens_, false, takes, std::move(made)});
  target.tweens_ = id;
  ++running_;
  return id;
}

std::ptrdiff_t Tweens::find(int id) const {
  if (entries_.empty() || id < entries_.front().id) return -1;
  // Ids rise by at least one from entry to entry, so the one sought stands at most this far in;
  // it is found by stepping back from there in growing steps, then halving.
  std::size_t hi = std::min(static_cast<std::size_t>(id - entries_.front().id), entries_.size() - 1);
  std::size_t lo = hi, step = 1;
  // Stops at index 0 at the latest, because the first id is already known not to exceed the one
  // sought.
  while (entries_[lo].id > id) {
    hi = lo;
    lo = lo > step ? lo - step : 0;
    step *= 2;
  }
  while (lo < hi) {  // entries_[lo].id <= id < entries_[hi].id, or lo holds it
    if (entries_[lo].id == id) break;
    // Rounds up: with lo = 1 and hi = 2, rounding down would pick lo again and never finish.
    std::size_t mid = lo + (hi - lo + 1) / 2;
    if (entries_[mid].id <= id) lo = mid;
    else hi = mid - 1;
  }
  return entries_[lo].id == id ? static_cast<std::ptrdiff_t>(lo) : -1;
}

void Tweens::end(std::size_t i) {
  Entry& e = entries_[i];
  // Keeps running_ from being decremented twice for one tween.
  if (e.dead) return;
  e.dead = true;
  --running_;
  if (!alive(e.tween->life)) return;  // a destroyed object's list went with it
  // Holding a pointer to the link treats head and middle alike: ending 7 in the list 9, 7, 4 makes
  // 9 point to 4.
  for (int* link = &e.tween->target->tweens_; *link != 0;) {
    if (*link == e.id) {
      *link = e.nextOfTarget;
      return;
    }
    std::ptrdiff_t before = find(*link);
    if (before < 0) return;
    link = &entries_[static_cast<std::size_t>(before)].nextOfTarget;
  }
}

void Tweens::kill(int id) {
  if (std::ptrdiff_t i = find(id); i >= 0) end(static_cast<std::size_t>(i));
}

// Drops the whole list at once instead of unlinking each tween through end(). No onComplete runs.
void Tweens::killOf(DisplayObject& target) {
  for (int at = target.tweens_; at != 0;) {
    std::ptrdiff_t i = find(at);
    if (i < 0) break;
    Entry& e = entries_[static_cast<std::size_t>(i)];
    at = e.nextOfTarget;
    if (!e.dead) {
      e.dead = true;
      --running_;
    }
  }
  target.tweens_ = 0;
}

// Also true while a tween still waits out its delay.
bool Tweens::running(int id) const {
  std::ptrdiff_t i = find(id);
  return i >= 0 && !entries_[static_cast<std::size_t>(i)].dead;
}

void Tweens::advance(double nowMs) {
  now_ = nowMs;
  // Callbacks wait until the loop and sweep are over, so they can start or kill tweens without
  // disturbing either.
  std::vector<std::function<void()>> completed;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].dead) continue;
    Tween& t = *entries_[i].tween;
    if (!alive(t.life)) {
      end(i);
      continue;
    }
    DisplayObject& obj = *t.target;
    if (nowMs < t.startMs) continue;
    if (!t.started) {
      // Start values are read when the delay has passed, not in to(), so changes made meanwhile
      // are respected.
      for (int p = 0; p < PropCount; ++p) t.from[p] = get(obj, p);
      t.started = true;
    }
    double elapsed = nowMs - t.startMs;
    // A tween that runs for ever is decoration that nothing waits on: it moves on at half the
    // frame rate, on its own schedule, so an idle screen showing one is drawn half as often.
    if (t.runsLeft < 0) elapsed = std::floor(elapsed / kForeverStepMs + 1e-6) * kForeverStepMs;
    // A zero duration jumps straight to the end and avoids dividing by zero.
    double k = t.durationMs <= 0 ? 1.0 : elapsed / t.durationMs;
    bool runDone = k >= 1;
    double e = applyEase(t.options.ease, std::min(k, 1.0));
    // Mirrors the eased value, not the time: QuadIn halfway through a return run gives 1 - 0.25 =
    // 0.75.
    if (t.reversed) e = 1 - e;
    for (int p = 0; p < PropCount; ++p)
      if (entries_[i].moves(p)) set(obj, p, t.from[p] + (t.end[p] - t.from[p]) * e);
    if (!runDone) continue;
    // Endless tweens stay at -1 and so never reach the completion branch.
    if (t.runsLeft > 0) --t.runsLeft;
    if (t.runsLeft == 0) {
      if (t.options.onComplete) completed.push_back(t.options.onComplete);
      end(i);
      continue;
    }
    // Another run: from the same start unless yoyo sends it back the other way.
    if (t.options.yoyo) t.reversed = !t.reversed;
    // Counts from the planned start, not from now, so lateness doesn't add up: a 1000 ms run
    // noticed at 1010 starts its next at 1000.
    t.startMs += t.durationMs + t.options.repeatDelay * 1000;
  }
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
  for (auto& fn : completed) fn();
}

}  // namespace rt
