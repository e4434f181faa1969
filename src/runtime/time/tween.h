#pragma once
// Tweens of an object's position, scale, rotation and alpha over seconds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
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
  void killOf(const DisplayObject& target);
  bool running(int id) const;
  std::size_t size() const { return tweens_.size(); }
  void advance(double nowMs);

 private:
  enum Prop { X, Y, ScaleX, ScaleY, Rotation, Alpha, PropCount };
  struct Tween {
    int id;
    std::uint64_t targetId;
    std::weak_ptr<DisplayObject> target;
    LifeToken life;
    double durationMs, startMs;  // start of the current run
    std::optional<double> end[PropCount];
    double from[PropCount] = {};
    bool started = false;
    int runsLeft;                // -1 forever
    bool reversed = false;
    TweenOptions options;
  };
  static double get(DisplayObject& o, int p);
  static void set(DisplayObject& o, int p, double v);
  void erase(std::map<int, Tween>::iterator it);
  std::map<int, Tween> tweens_;                                 // by id, which is start order
  std::unordered_map<std::uint64_t, std::vector<int>> byTarget_;  // object id -> its tweens
  int next_ = 1;
  double now_ = 0;
};

}  // namespace rt
