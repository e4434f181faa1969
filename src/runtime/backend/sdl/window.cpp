#include "runtime/backend/sdl/window.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <unordered_map>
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

// Folds what the painter would draw into numbers.
class Look {
 public:
  void add(std::uint64_t v) { h_ = (h_ ^ v) * 0x100000001B3ull + (h_ >> 29); }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v + 0.0)); }  // +0.0: -0 looks as 0
  void add(std::string_view s) { add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(s))); add(static_cast<std::uint64_t>(s.size())); }
  void add(Rect r) { add(r.x); add(r.y); add(r.w); add(r.h); add(static_cast<std::uint64_t>(r.empty)); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace

// Walks the tree as the painter draws it.
class Picture::Survey {
 public:
  Survey(Picture& out, double stageW, double stageH) : out_(out), stage_(Rect::of(0, 0, stageW, stageH)) {}

  // An object counts where the painter would draw it: visible, not faded out, and with what it
  // draws itself (a glow's reach around it included) on the stage. Its own number holds the masks
  // in force over it, so a mask that changes changes every object under it.
  void object(const DisplayObject& o, const Matrix& parent, double parentAlpha, std::uint64_t masks) {
    if (!o.visible) return;
    double alpha = parentAlpha * o.alpha;
    if (alpha <= 0.002) return;
    if (o.mask) {  // what of it shows
      Look m;
      m.add(masks);
      m.add(parent.apply(*o.mask));
      masks = m.value();
      all_.add(masks);
    }
    Matrix at = parent * o.localMatrix();
    double reach = 4;
    Look own;
    for (const auto& g : o.filters) {
      own.add(static_cast<std::uint64_t>(g.colour)); own.add(g.alpha); own.add(g.blurX); own.add(g.blurY); own.add(g.strength);
      own.add(static_cast<std::uint64_t>(g.quality)); own.add(static_cast<std::uint64_t>(g.inner));
      reach = std::max(reach, 2 * std::max(g.blurX, g.blurY) + 4);
    }
    if (!o.filters.empty()) {  // a glow goes round the children too
      own.add(o.getBounds(&o));
      for (const Painter::GlowOutline& g : Painter::glowOutlines(o)) {
        own.add(g.at.a); own.add(g.at.b); own.add(g.at.c); own.add(g.at.d); own.add(g.at.tx); own.add(g.at.ty);
        own.add(g.box); own.add(g.radius); own.add(static_cast<std::uint64_t>(g.ellipse));
      }
    }
    Rect box = at.apply(o.ownBounds());
    if (!box.empty && Rect::of(box.x - reach, box.y - reach, box.w + 2 * reach, box.h + 2 * reach).intersects(stage_)) {
      own.add(masks);
      own.add(o.id());
      own.add(at.a); own.add(at.b); own.add(at.c); own.add(at.d); own.add(at.tx); own.add(at.ty); own.add(alpha);
      if (auto* t = dynamic_cast<const TextField*>(&o)) {
        own.add(t->text); own.add(t->width); own.add(t->height); own.add(t->size); own.add(static_cast<std::uint64_t>(t->colour));
        own.add(static_cast<std::uint64_t>(t->align)); own.add(static_cast<std::uint64_t>(t->bold));
      }
      if (auto* c = dynamic_cast<const Clip*>(&o)) {
        own.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c->symbol())));
        own.add(static_cast<std::uint64_t>(c->currentFrame()));
      }
      // Lines are only added until they are cleared: the object looks as it did while its count
      // of clears stays, and the lines added since are the change.
      std::size_t lines = 0;
      if (auto* c = dynamic_cast<const Container*>(&o)) {
        own.add(c->graphics.clears());
        lines = c->graphics.segments().size();
      }
      all_.add(own.value());
      all_.add(static_cast<std::uint64_t>(lines));
      out_.parts_.push_back(Part{o.id(), own.value(), lines, &o, parent});
    }
    if (auto* c = dynamic_cast<const Container*>(&o))
      for (const auto& ch : c->children()) object(*ch, at, alpha, masks);
  }
  Look& all() { return all_; }

 private:
  Picture& out_;
  Rect stage_;
  Look all_;
};

Picture::Picture(const Stage& stage, const SimulatedAds* ads) {
  Survey survey(*this, stage.stageWidth, stage.stageHeight);
  Look frame;
  frame.add(stage.stageWidth);
  frame.add(stage.stageHeight);
  if (ads) {
    frame.add(ads->bannerRect());
    frame.add(static_cast<std::uint64_t>(ads->shown() ? static_cast<int>(*ads->shown()) + 1 : 0));
  }
  frame_ = frame.value();
  survey.object(stage, Matrix{}, 1, 0);
  survey.all().add(frame_);
  look_ = survey.all().value();
}

std::vector<std::ptrdiff_t> Picture::matchIn(const Picture& before) const {
  std::unordered_map<std::uint64_t, std::ptrdiff_t> at;
  at.reserve(before.parts_.size());
  for (std::size_t i = 0; i < before.parts_.size(); ++i) at.emplace(before.parts_[i].id, static_cast<std::ptrdiff_t>(i));
  std::vector<std::ptrdiff_t> match(parts_.size(), -1);
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (auto it = at.find(parts_[i].id); it != at.end()) match[i] = it->second;
  return match;
}

void Picture::measure(Painter& painter, const Picture* before) {
  std::vector<std::ptrdiff_t> match;
  if (before && before->measured_) match = matchIn(*before);
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    Part& p = parts_[i];
    std::ptrdiff_t j = match.empty() ? -1 : match[i];
    const Part* was = j >= 0 ? &before->parts_[static_cast<std::size_t>(j)] : nullptr;
    if (was && was->look == p.look && was->lines <= p.lines) {
      p.pixels = was->pixels;
      if (p.lines > was->lines && p.object) {
        p.added = painter.extentOfLines(*p.object, p.parent, was->lines);
        p.addedFrom = was->lines;
        p.pixels.include(p.added);
      }
    } else if (p.object) {
      p.pixels = painter.extentOf(*p.object, p.parent);
    }
    p.object = nullptr;
  }
  measured_ = true;
}

std::optional<Rect> Picture::changedSince(const Picture& before) const {
  if (!measured_ || !before.measured_ || frame_ != before.frame_) return std::nullopt;
  std::vector<std::ptrdiff_t> match = matchIn(before);
  // The objects that kept their order among themselves: the longest run of them whose places in
  // `before` rise. Every other object that stayed changed places with some of these, and is
  // drawn again old and new, which covers where they overlap.
  std::vector<std::size_t> tails, prev(parts_.size(), SIZE_MAX);  // indices into parts_
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (match[i] < 0) continue;
    auto pos = std::lower_bound(tails.begin(), tails.end(), match[i], [&](std::size_t t, std::ptrdiff_t j) { return match[t] < j; });
    if (pos != tails.begin()) prev[i] = *(pos - 1);
    if (pos == tails.end()) tails.push_back(i);
    else *pos = i;
  }
  std::vector<bool> inOrder(parts_.size(), false);
  for (std::size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = prev[i]) inOrder[i] = true;
  std::vector<bool> kept(before.parts_.size(), false);
  Rect changed;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (match[i] < 0) {  // came
      changed.include(parts_[i].pixels);
      continue;
    }
    const Part& was = before.parts_[static_cast<std::size_t>(match[i])];
    kept[static_cast<std::size_t>(match[i])] = true;
    const Part& now = parts_[i];
    if (was.look != now.look || !inOrder[i] || now.lines < was.lines ||
        (now.lines > was.lines && now.addedFrom != was.lines)) {
      changed.include(now.pixels);
      changed.include(was.pixels);
    } else if (now.lines > was.lines) {
      changed.include(now.added);
    }
  }
  for (std::size_t j = 0; j < kept.size(); ++j)  // went
    if (!kept[j]) changed.include(before.parts_[j].pixels);
  return changed;
}

std::optional<Painter::PixelBox> repaintBox(const std::optional<Rect>& changed, int width, int height) {
  if (!changed || changed->empty) return std::nullopt;
  Painter::PixelBox box{std::max(0, wholePixels(std::floor(changed->x)) - 1),
                        std::max(0, wholePixels(std::floor(changed->y)) - 1),
                        std::min(width, wholePixels(std::ceil(changed->right())) + 1),
                        std::min(height, wholePixels(std::ceil(changed->bottom())) + 1)};
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return std::nullopt;
  // Most of the target: drawn whole, which costs no more.
  if (static_cast<double>(box.x1 - box.x0) * (box.y1 - box.y0) > 0.5 * width * height) return std::nullopt;
  return box;
}

namespace {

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

// Whether the renderer is SDL's software one on the window: it draws into the window's own
// pixels, which keep the last frame, and the window can be told which part of them to show.
bool drawsInPlace(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !SDL_RenderGetWindow(renderer)) return false;
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0 && std::string_view(info.name) == "software";
}

class Loop {
 public:
  Loop(Runtime& rt, SDL_Window* window, SDL_Renderer* renderer)
      : rt_(rt), window_(window), renderer_(renderer),
        painter_(renderer, rt.contentDir, drawsInPlace(renderer) ? std::function<SDL_Surface*()>([window] { return SDL_GetWindowSurface(window); }) : nullptr),
        app_(dynamic_cast<SdlApp*>(rt.services.app.get())), ads_(dynamic_cast<SimulatedAds*>(rt.services.ads.get())),
        sound_(dynamic_cast<MixerSound*>(rt.services.sound.get())), pointer_(rt.input, ads_) {}

  void run() {
    rt_.draw = [this](Stage& stage) {
      pointCursor(stage);
      present(stage);
    };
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
      // The sound device is asked for once the first frame is shown, so a slow device never
      // holds the window.
      if (sound_ && !stale_) sound_->openDevice();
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

  // Draws and shows a frame only when the picture changed, or the window needs it again; on SDL's
  // own software renderer, which draws straight into the window's pixels, only the part that
  // changed is drawn and sent to the screen.
  void present(Stage& stage) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Picture now(stage, ads_);
    bool sameSize = w == shownW_ && h == shownH_;
    if (!stale_ && now.look() == shown_.look() && sameSize) return;
    painter_.setTargetSize(w, h);
    now.measure(painter_, sameSize ? &shown_ : nullptr);
    std::optional<Painter::PixelBox> only;
    if (inPlace_ && !stale_ && sameSize) only = repaintBox(now.changedSince(shown_), w, h);
    painter_.paint(stage, only);
    if (ads_) ads_->paint(painter_);
    painter_.endFrame();
    if (only) {
      SDL_RenderFlush(renderer_);
      SDL_Rect r{only->x0, only->y0, only->x1 - only->x0, only->y1 - only->y0};
      SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    } else {
      SDL_RenderPresent(renderer_);
    }
    stale_ = false;
    shown_ = std::move(now);
    shownW_ = w;
    shownH_ = h;
  }

  void applyFullScreen() {
    if (!app_ || !app_->fullScreenAsked() || fullScreenDone_) return;
    fullScreenDone_ = true;
    if (kPhone) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // On a desktop the window stays a window; the stage is already stretched to fill it.
  }

  // The hand over what is in button mode, the arrow elsewhere. Looked up again when the mouse
  // moves, and a few times a second while it rests, since what lies under it changes too.
  void pointCursor(Stage& stage) {
    if (kPhone || !hand_ || !arrow_ || SDL_GetMouseFocus() != window_) return;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    bool moved = mx != cursorX_ || my != cursorY_;
    if (!moved && ++cursorWait_ < 6) return;
    cursorX_ = mx;
    cursorY_ = my;
    cursorWait_ = 0;
    bool hand = Input::handCursorAt(stage, toStage(mx, my));
    if (hand == handShown_) return;
    handShown_ = hand;
    SDL_SetCursor(hand ? hand_.get() : arrow_.get());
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
  Picture shown_;
  int shownW_ = 0, shownH_ = 0;
  bool inPlace_ = drawsInPlace(renderer_);  // what was shown stays in the target between frames
  CursorPtr hand_{SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)}, arrow_{SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)};
  bool handShown_ = false;
  int cursorX_ = -1, cursorY_ = -1, cursorWait_ = 0;
};

}  // namespace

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
  // With no display SDL falls back to drawing off screen, and the game would run unseen; only
  // a driver asked for by name (SDL_VIDEODRIVER) may draw nowhere.
  const char* name = SDL_GetCurrentVideoDriver();
  std::string_view driver = name ? name : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    std::fprintf(stderr, "window: found no display to open a window on (see DISPLAY or WAYLAND_DISPLAY)\n");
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
