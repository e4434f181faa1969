#pragma once
// Tweens of an object's position, scale, rotation and alpha over seconds.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/display/display_object.h"

namespace rt {

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, CubicIn, CubicOut, CubicInOut, SineIn, SineOut, SineInOut, BackIn, BackOut, ElasticOut, BounceOut };
double applyEase(Ease ease, double t);

struct TweenTo {
  std::optional<double> x{}, y{}, scaleX{}, scaleY{}, rotation{}, alpha{};
};

struct TweenOptions {
  Ease ease = Ease::QuadOut;
  double delay = 0;          // seconds before it starts
  int repeat = 0;            // further runs; -1 forever
  double repeatDelay = 0;    // seconds between runs
  bool yoyo = false;         // every other run goes back
  std::function<void()> onComplete{};
};

class Tweens {
 public:
  // Starts a tween; any running tween of the same object gives up the properties this one takes.
  int to(DisplayObject& target, double seconds, TweenTo props, TweenOptions options = {});
  void kill(int id);
  void killOf(DisplayObject& target);
  bool running(int id) const;
  std::size_t size() const { return running_; }
  void advance(double nowMs);

 private:
  enum Prop { X, Y, ScaleX, ScaleY, Rotation, Alpha, PropCount };
  struct Tween {
    bool started = false;
    bool reversed = false;
    int runsLeft;  // -1 forever
    // Read only while `life` says it lives.
    DisplayObject* target;
    LifeToken life;
    double durationMs, startMs;  // start of the current run
    double end[PropCount];
    double from[PropCount];
    TweenOptions options;
  };
  // What finding, taking over and ending a tween needs, with the rest of it kept apart, so that a
  // search, or the clean-up of a destroyed object's tweens, touches only these few bytes, and more
  // tweens move no tween.
  struct Entry {
    int id;
    int nextOfTarget;  // the object's next tween, 0 for none (see DisplayObject::tweens_)
    bool dead;         // ended: swept out by the next advance
    std::uint8_t takes;  // a bit for each property it moves
    std::unique_ptr<Tween> tween;
    bool moves(int p) const { return takes & (1u << p); }
  };
  static double get(DisplayObject& o, int p);
  static void set(DisplayObject& o, int p, double v);
  // The index of the running or ended tween with that id, or -1.
  std::ptrdiff_t find(int id) const;
  // Ends a tween: off its object's list, and out of the count of running ones.
  void end(std::size_t i);
  // In start order, which is id order; ended ones stay until the next advance sweeps them out.
  std::vector<Entry> entries_;
  std::size_t running_ = 0;
  int next_ = 1;
  double now_ = 0;
};

}  // namespace rt
