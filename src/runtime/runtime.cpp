/*
 * Owns the stage and runs the tick that moves everything on: downloads, input, due timers, tweens,
 * frame callbacks, playing clips, then drawing. The virtual clock (advance) and the real one
 * (runDue) both end in tick and differ only in how they choose its times. Clips are built here
 * from the class registry and the symbol library, and a global pointer lets game code reach the
 * running instance.
 */
#include "runtime/runtime.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace rt {

namespace {
Runtime* currentRuntime = nullptr;  // the one runtime of this run, owned by whoever made it
}  // namespace

Services Services::recording() {
  Services s;
  s.records = std::make_unique<MemoryRecordStore>();
  s.downloads = std::make_unique<ScriptedDownloader>();
  s.sound = std::make_unique<RecordingSound>();
  s.browser = std::make_unique<RecordingBrowser>();
  s.ads = std::make_unique<RecordingAds>();
  s.app = std::make_unique<RecordingApp>();
  return s;
}

Runtime::Runtime(Services s) : services(std::move(s)), stage_(std::make_shared<Stage>()) {
  if (currentRuntime) std::fprintf(stderr, "a second runtime replaces the first\n");
  currentRuntime = this;
  input.onBackDefault = [this] {
    if (services.app) services.app->exit();
  };
}

Runtime::~Runtime() {
  // Done while current() still answers, so code reached during the teardown can use the runtime.
  stage_->destroy();
  retired_.clear();
  // A newer runtime may have taken the place, and its pointer must stay.
  if (currentRuntime == this) currentRuntime = nullptr;
}

Runtime& Runtime::current() {
  if (!currentRuntime) {
    std::fprintf(stderr, "no runtime is running\n");
    std::abort();
  }
  return *currentRuntime;
}

Runtime* Runtime::currentOrNull() { return currentRuntime; }

void Runtime::tick(double nowMs) {
  ++ticks_;
  now_ = nowMs;
  scheduler.setNow(nowMs);
  if (services.downloads) services.downloads->poll();
  input.dispatch(*stage_);
  // Released between steps, never inside one, so an object retired by its own listener or timer
  // outlives that call.
  releaseRetired();
  scheduler.runDue(nowMs);
  releaseRetired();
  tweens.advance(nowMs);
  scheduler.runFrame();
  releaseRetired();
  // Strong pointers, because one clip's frame work may remove or destroy another in the list;
  // hence the fresh checks before each advance. A clip started in this tick waits for the next.
  std::vector<ObjectPtr> playing;
  stage_->collectPlaying(playing);
  for (auto& o : playing) {
    auto* c = static_cast<Clip*>(o.get());
    if (!c->destroyed() && c->onStage() && c->startedTick() < ticks_) c->advanceTimeline();
  }
  releaseRetired();
  if (draw) draw(*stage_);
}

void Runtime::advance(double ms) {
  virtual_.advance(ms);
  // Each time is tick number times frame length, not a running sum, so rounding does not build up.
  // The 1e-6 admits a tick that falls on the end of the span: advance(50) from the start runs
  // three.
  while ((static_cast<double>(ticks_) + 1) * frameMs() <= virtual_.nowMs() + 1e-6)
    tick((static_cast<double>(ticks_) + 1) * frameMs());
}

int Runtime::runDue(const Clock& real) {
  double t = real.nowMs();
  // Four frames are about 66.7 ms: 50 ms behind runs three ticks, 100 ms behind runs a single one
  // at t.
  if (t - now_ > 4 * frameMs()) {  // fell behind (a stall): one tick at the time it is now
    tick(t);
    return 1;
  }
  int ran = 0;
  while (now_ + frameMs() <= t + 1e-6) {
    tick(now_ + frameMs());
    ++ran;
  }
  return ran;
}

std::shared_ptr<Clip> Runtime::create(const std::string& className) {
  std::shared_ptr<Clip> c = classes.make(className);
  const SymbolDef* s = library.findClass(className);
  if (!c && !s) {
    std::fprintf(stderr, "no class named %s\n", className.c_str());
    return nullptr;
  }
  // Only the symbol exists, so a plain Clip carries it.
  if (!c) c = std::make_shared<Clip>();
  if (s) c->attachSymbol(*s);
  return c;
}

ObjectPtr Runtime::makeSymbol(const std::string& symbol) {
  const SymbolDef* s = library.find(symbol);
  if (!s) {
    std::fprintf(stderr, "no symbol named %s\n", symbol.c_str());
    return nullptr;
  }
  std::shared_ptr<Clip> c;
  if (!s->className.empty()) c = classes.make(s->className);
  // Also reached when the symbol names a class that the registry does not make.
  if (!c) c = std::make_shared<Clip>();
  c->attachSymbol(*s);
  return c;
}

void Runtime::retire(ObjectPtr o) { retired_.push_back(std::move(o)); }

double pointerAngle(const DisplayObject& space, Point pivot, Point stagePointer, bool roundToWhole) {
  Point local = space.globalToLocal(stagePointer);
  double deg = std::atan2(local.y - pivot.y, local.x - pivot.x) * 180.0 / M_PI;
  // Rounded before folding, so -179.6 becomes -180 and then 180, inside the range.
  if (roundToWhole) deg = std::round(deg);
  return normaliseDegrees(deg);
}

std::function<double()> seededUniform(std::uint64_t seed) {
  // Shared by copies of the returned function, which therefore continue one sequence instead of
  // each repeating it.
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine] {
    double u = static_cast<double>((*engine)()) * 0x1.0p-64;
    return u < 1 ? u : std::nextafter(1.0, 0.0);
  };
}

}  // namespace rt
