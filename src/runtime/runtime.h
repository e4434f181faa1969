#pragma once
// The runtime: the stage, the clock and tick, the services, content and classes.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/content/library.h"
#include "runtime/display/clip.h"
#include "runtime/input/input.h"
#include "runtime/services/download.h"
#include "runtime/services/platform.h"
#include "runtime/services/record_store.h"
#include "runtime/time/clock.h"
#include "runtime/time/scheduler.h"
#include "runtime/time/tween.h"

namespace rt {

constexpr double kStageWidth = 1136, kStageHeight = 640, kFrameRate = 60;

class Stage : public Container {
 public:
  double stageWidth = kStageWidth, stageHeight = kStageHeight;
};

struct Services {
  std::unique_ptr<RecordStore> records;
  std::unique_ptr<Downloader> downloads;
  std::unique_ptr<Sound> sound;
  std::unique_ptr<Browser> browser;
  std::unique_ptr<Ads> ads;
  std::unique_ptr<App> app;
  // In-memory and recording versions of every service.
  static Services recording();
};

// Draws the stage off screen to a PNG; false with a reason when it cannot.
using ShotFn = std::function<bool(Stage&, const std::filesystem::path&, std::string& why)>;

// The content folder of the source tree this program was built from.
std::filesystem::path defaultContentDir();

class Runtime {
 public:
  explicit Runtime(Services services = Services::recording());
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this run. There is one at a time.
  static Runtime& current();
  static Runtime* currentOrNull();

  Stage& stage() { return *stage_; }
  Scheduler scheduler;
  Tweens tweens;
  Input input;
  Library library;
  ClassRegistry classes;
  Services services;
  std::filesystem::path contentDir = defaultContentDir();
  std::function<void(Stage&)> draw;  // tick step 6, when a renderer is attached
  // The uniform numbers 0 <= u < 1 that shuffles draw when given no source of their own;
  // empty: a source from the system's entropy (the scripted driver's `seed N` sets one).
  std::function<double()> uniform;
  ShotFn shot;

  double now() const { return now_; }
  std::uint64_t tickCount() const { return ticks_; }
  // One tick at the given time (ms), as the real clock's main loop calls it.
  void tick(double nowMs);
  // Virtual clock: moves it on by `ms` and runs every tick that falls in that span.
  void advance(double ms);
  // Real clock: runs the ticks that have come due since the last one (at most a few, so a
  // stall does not make the game race to catch up). Returns how many ran.
  int runDue(const Clock& real);
  static constexpr double frameMs() { return 1000.0 / kFrameRate; }

  // An object by class name (registered class, symbol naming the class, or both), or nullptr.
  std::shared_ptr<Clip> create(const std::string& className);
  // An instance of a library symbol, or nullptr.
  ObjectPtr makeSymbol(const std::string& symbol);
  // Keeps an object alive until the current tick step has returned.
  void retire(ObjectPtr o);
  void releaseRetired() { retired_.clear(); }

 private:
  std::shared_ptr<Stage> stage_;
  std::vector<ObjectPtr> retired_;
  double now_ = 0;
  Clock virtual_{Clock::Kind::Virtual};
  std::uint64_t ticks_ = 0;
};

// The documented seeded source: std::mt19937_64 seeded with `seed`, each number a 64-bit draw
// over 2^64 in double precision, the largest double below 1 should that round to 1.
std::function<double()> seededUniform(std::uint64_t seed);

// Short forms for game code.
inline int setTimeout(double ms, Scheduler::Fn fn, LifeToken owner = {}) { return Runtime::current().scheduler.setTimeout(ms, std::move(fn), std::move(owner)); }
inline int setInterval(double ms, Scheduler::Fn fn, LifeToken owner = {}) { return Runtime::current().scheduler.setInterval(ms, std::move(fn), std::move(owner)); }
inline void clearTimer(int handle) { Runtime::current().scheduler.clear(handle); }
inline int tween(DisplayObject& o, double seconds, TweenTo to, TweenOptions opt = {}) { return Runtime::current().tweens.to(o, seconds, to, std::move(opt)); }
// The pointer's angle about a pivot in `space`, in degrees in (-180, 180], clockwise with y down.
double pointerAngle(const DisplayObject& space, Point pivot, Point stagePointer, bool roundToWhole = false);

}  // namespace rt
