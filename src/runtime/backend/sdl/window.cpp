#include "runtime/backend/sdl/window.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>

#include "runtime/backend/sdl/ads.h"
#include "runtime/backend/sdl/app.h"
#include "runtime/backend/sdl/painter.h"
#include "runtime/backend/sdl/pointer_router.h"
#include "runtime/backend/sdl/sdl_handles.h"
#include "runtime/backend/sdl/sound.h"
#include "runtime/backend/sdl/tilt.h"

namespace rt::sdl {

namespace {

#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kPhone = true;
#else
constexpr bool kPhone = false;
#endif

// Folds what the painter would draw into one number (see lookOf).
class Look {
 public:
  void add(std::uint64_t v) { h_ = (h_ ^ v) * 0x100000001B3ull + (h_ >> 29); }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v + 0.0)); }  // +0.0: -0 looks as 0
  void add(std::string_view s) { add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(s))); add(static_cast<std::uint64_t>(s.size())); }
  void add(Rect r) { add(r.x); add(r.y); add(r.w); add(r.h); add(static_cast<std::uint64_t>(r.empty)); }
  std::uint64_t value() const { return h_; }

  // An object counts where the painter would draw it: visible, not faded out, and with what it
  // draws itself (a glow's reach around it included) on the stage.
  void object(const DisplayObject& o, const Matrix& parent, double parentAlpha) {
    if (!o.visible) return;
    double alpha = parentAlpha * o.alpha;
    if (alpha <= 0.002) return;
    if (o.mask) add(parent.apply(*o.mask));  // what of it shows
    Matrix m = parent * o.localMatrix();
    double reach = 4;
    for (const auto& g : o.filters) {
      add(static_cast<std::uint64_t>(g.colour)); add(g.alpha); add(g.blurX); add(g.blurY); add(g.strength);
      add(static_cast<std::uint64_t>(g.quality));
      reach = std::max(reach, 2 * std::max(g.blurX, g.blurY) + 4);
    }
    Rect box = m.apply(o.ownBounds());
    if (!box.empty && Rect::of(box.x - reach, box.y - reach, box.w + 2 * reach, box.h + 2 * reach).intersects(stage_)) {
      add(o.id());
      add(m.a); add(m.b); add(m.c); add(m.d); add(m.tx); add(m.ty); add(alpha);
      if (auto* t = dynamic_cast<const TextField*>(&o)) {
        add(t->text); add(t->width); add(t->height); add(t->size); add(static_cast<std::uint64_t>(t->colour));
        add(static_cast<std::uint64_t>(t->align)); add(static_cast<std::uint64_t>(t->bold));
      }
      if (auto* c = dynamic_cast<const Clip*>(&o)) {
        add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c->symbol())));
        add(static_cast<std::uint64_t>(c->currentFrame()));
      }
      if (auto* c = dynamic_cast<const Container*>(&o))
        for (const auto& s : c->graphics.segments()) {
          add(s.from.x); add(s.from.y); add(s.to.x); add(s.to.y); add(s.thickness);
          add(static_cast<std::uint64_t>(s.colour)); add(s.alpha);
        }
    }
    if (auto* c = dynamic_cast<const Container*>(&o))
      for (const auto& ch : c->children()) object(*ch, m, alpha);
  }
  void stageSize(double w, double h) { stage_ = Rect::of(0, 0, w, h); add(w); add(h); }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ull;
  Rect stage_;
};

// Puts the runtime's draw hook and back-key default back as they were when the window goes.
class HookGuard {
 public:
  explicit HookGuard(Runtime& rt) : rt_(rt), draw_(rt.draw), back_(rt.input.onBackDefault) {}
  ~HookGuard() {
    rt_.draw = std::move(draw_);
    rt_.input.onBackDefault = std::move(back_);
  }
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;

 private:
  Runtime& rt_;
  std::function<void(Stage&)> draw_;
  std::function<void()> back_;
};

// The first accelerometer the device has, read as the latest reading of each frame.
class Accelerometer {
 public:
  Accelerometer() {
    if (!sensors_.ok()) return;
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        sensor_.reset(SDL_SensorOpen(i));
        if (sensor_) break;
      }
  }
  void updated(const SDL_SensorEvent& e) {
    if (!sensor_ || e.which != SDL_SensorGetInstanceID(sensor_.get())) return;
    latest_ = Reading{e.data[0] / SDL_STANDARD_GRAVITY, e.data[1] / SDL_STANDARD_GRAVITY, e.data[2] / SDL_STANDARD_GRAVITY};
  }
  std::optional<Reading> take() { return std::exchange(latest_, std::nullopt); }

 private:
  Subsystem sensors_{SDL_INIT_SENSOR};
  SensorPtr sensor_;
  std::optional<Reading> latest_;
};

class Loop {
 public:
  Loop(Runtime& rt, SDL_Window* window, SDL_Renderer* renderer)
      : rt_(rt), window_(window), renderer_(renderer), painter_(renderer, rt.contentDir),
        app_(dynamic_cast<SdlApp*>(rt.services.app.get())), ads_(dynamic_cast<SimulatedAds*>(rt.services.ads.get())),
        sound_(dynamic_cast<MixerSound*>(rt.services.sound.get())), pointer_(rt.input, ads_) {}

  void run() {
    rt_.draw = [this](Stage& stage) { present(stage); };
    if (!rt_.input.onBackDefault) rt_.input.onBackDefault = [this] { leave(); };
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    const double startMs = rt_.now();
    const Clock::time_point start = Clock::now();
    const auto frameLength = std::chrono::duration_cast<Clock::duration>(Ms(Runtime::frameMs()));
    Clock::time_point nextFrame = start;
    while (!quit_) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) handle(e);
      if (quit_) break;
      applyFullScreen();
      if (auto r = tilt_.frame()) rt_.input.accelerometer(r->x, r->y, r->z);
      if (auto r = accel_.take()) rt_.input.accelerometer(r->x, r->y, r->z);
      // The game's time is the real time since the loop began; only the pacing below skips.
      rt_.tick(startMs + Ms(Clock::now() - start).count());
      if (rt_.services.app && rt_.services.app->exitRequested()) break;
      nextFrame += frameLength;
      Clock::time_point now = Clock::now();
      if (now > nextFrame + std::chrono::milliseconds(250)) nextFrame = now;  // far behind: no catching up
      else if (nextFrame > now) SDL_Delay(static_cast<Uint32>(Ms(nextFrame - now).count()));
    }
  }

 private:
  void leave() {
    if (app_) app_->exit();
    quit_ = true;
  }

  // Draws and shows a frame only when the picture changed, or the window needs it again.
  void present(Stage& stage) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::uint64_t look = lookOf(stage, ads_);
    if (!stale_ && look == shownLook_ && w == shownW_ && h == shownH_) return;
    painter_.setTargetSize(w, h);
    painter_.paint(stage);
    if (ads_) ads_->paint(painter_);
    painter_.endFrame();
    SDL_RenderPresent(renderer_);
    stale_ = false;
    shownLook_ = look;
    shownW_ = w;
    shownH_ = h;
    // The window is up before the sound device is asked for, so a slow device never holds it.
    if (sound_) sound_->openDevice();
  }

  void applyFullScreen() {
    if (!app_ || !app_->fullScreenAsked() || fullScreenDone_) return;
    fullScreenDone_ = true;
    if (kPhone) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // On a desktop the window stays a window; the stage is already stretched to fill it.
  }

  Point toStage(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return windowToStage(x, y, w, h);
  }

  void setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    if (on) {
      rt_.input.activate();
    } else {
      pointer_.focusLost();
      finger_.reset();
      rt_.input.deactivate();
    }
  }

  void key(const SDL_KeyboardEvent& k, bool isDown) {
    SDL_Keycode sym = k.keysym.sym;
    std::optional<DesktopTilt::Arrow> arrow;
    if (sym == SDLK_LEFT) arrow = DesktopTilt::Arrow::Left;
    else if (sym == SDLK_RIGHT) arrow = DesktopTilt::Arrow::Right;
    else if (sym == SDLK_UP) arrow = DesktopTilt::Arrow::Up;
    else if (sym == SDLK_DOWN) arrow = DesktopTilt::Arrow::Down;
    if (arrow) {
      if (isDown) tilt_.press(*arrow);
      else tilt_.release(*arrow);
      return;
    }
    if (!isDown || k.repeat) return;
    if (sym == SDLK_s) tilt_.shake();
    else if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) rt_.input.key(Key::Back);
    else rt_.input.key(Key::Other);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          stale_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) setActive(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setActive(true);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        setActive(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key(e.key, e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) pointer_.down(toStage(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) pointer_.move(toStage(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) pointer_.up(toStage(e.button.x, e.button.y));
        break;
      case SDL_FINGERDOWN:  // the first finger down is the pointer until it lifts
        if (!finger_) {
          finger_ = e.tfinger.fingerId;
          pointer_.down({e.tfinger.x * kStageWidth, e.tfinger.y * kStageHeight});
        }
        break;
      case SDL_FINGERMOTION:
        if (finger_ == e.tfinger.fingerId) pointer_.move({e.tfinger.x * kStageWidth, e.tfinger.y * kStageHeight});
        break;
      case SDL_FINGERUP:
        if (finger_ == e.tfinger.fingerId) {
          finger_.reset();
          pointer_.up({e.tfinger.x * kStageWidth, e.tfinger.y * kStageHeight});
        }
        break;
      case SDL_SENSORUPDATE:
        accel_.updated(e.sensor);
        break;
      default:
        break;
    }
  }

  Runtime& rt_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  Painter painter_;
  SdlApp* app_;
  SimulatedAds* ads_;
  MixerSound* sound_;
  PointerRouter pointer_;
  DesktopTilt tilt_;
  Accelerometer accel_;
  std::optional<SDL_FingerID> finger_;
  bool quit_ = false, active_ = true, fullScreenDone_ = false;
  bool stale_ = true;  // the window shows nothing yet, or was exposed or resized
  std::uint64_t shownLook_ = 0;
  int shownW_ = 0, shownH_ = 0;
};

}  // namespace

std::uint64_t lookOf(const Stage& stage, const SimulatedAds* ads) {
  Look look;
  look.stageSize(stage.stageWidth, stage.stageHeight);
  look.object(stage, Matrix{}, 1);
  if (ads) {
    look.add(ads->bannerRect());
    look.add(static_cast<std::uint64_t>(ads->shown() ? static_cast<int>(*ads->shown()) + 1 : 0));
  }
  return look.value();
}

Point windowToStage(double wx, double wy, int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {wx, wy};
  return {wx * kStageWidth / windowWidth, wy * kStageHeight / windowHeight};
}

int runWindow(Runtime& runtime, const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (!kPhone) {
    // On a desktop the stage is drawn by SDL's own software renderer: a full view takes a few
    // milliseconds, and it keeps the game far smaller than a GL driver stack would (a software
    // GL alone costs more than 50 MB resident). SDL_RENDER_DRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (kPhone) SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  Subsystem video(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (!video.ok()) {
    std::fprintf(stderr, "window: cannot start video: %s\n", SDL_GetError());
    return 1;
  }
  bool full = options.fullScreen.value_or(kPhone);
  // Drawing is in the renderer's pixels and pointer mapping in window units, so high-density
  // screens get sharp text and shapes without changing where a press lands.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  WindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags));
  if (!window) {
    std::fprintf(stderr, "window: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetWindowMinimumSize(window.get(), 284, 160);
  RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, 0));
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer) {
    std::fprintf(stderr, "window: cannot make a renderer: %s\n", SDL_GetError());
    return 1;
  }
  auto* app = dynamic_cast<SdlApp*>(runtime.services.app.get());
  if (!app || app->awake()) SDL_DisableScreenSaver();
  HookGuard hooks(runtime);
  Loop loop(runtime, window.get(), renderer.get());
  loop.run();
  return 0;
}

}  // namespace rt::sdl
