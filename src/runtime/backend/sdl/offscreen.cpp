#include "runtime/backend/sdl/offscreen.h"

#include <cmath>
#include <cstring>

#include "runtime/backend/sdl/ads.h"
#include "runtime/backend/sdl/painter.h"
#include "runtime/backend/sdl/sdl_handles.h"

namespace rt::sdl {

struct OffscreenCanvas::Impl {
  SurfacePtr surface;
  RendererPtr renderer;
  std::unique_ptr<Painter> painter;
  TexturePtr fullPicture;  // made on the first copy
  std::string error;
};

OffscreenCanvas::OffscreenCanvas(int width, int height, std::filesystem::path contentDir)
    : impl_(std::make_unique<Impl>()) {
  // The window's own pixel format, so what is drawn here, and its cost, are the window's.
  impl_->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  if (!impl_->surface) {
    impl_->error = std::string("cannot make a surface: ") + SDL_GetError();
    return;
  }
  impl_->renderer.reset(SDL_CreateSoftwareRenderer(impl_->surface.get()));
  if (!impl_->renderer) {
    impl_->error = std::string("cannot make a software renderer: ") + SDL_GetError();
    return;
  }
  impl_->painter = std::make_unique<Painter>(impl_->renderer.get(), std::move(contentDir),
                                             [surface = impl_->surface.get()] { return surface; });
  impl_->painter->setTargetSize(width, height);
}

OffscreenCanvas::~OffscreenCanvas() = default;

bool OffscreenCanvas::ok() const { return impl_->painter != nullptr; }
const std::string& OffscreenCanvas::error() const { return impl_->error; }
int OffscreenCanvas::width() const { return impl_->surface ? impl_->surface->w : 0; }
int OffscreenCanvas::height() const { return impl_->surface ? impl_->surface->h : 0; }
// Dereferences unchecked, so it needs ok() to be true.
Painter& OffscreenCanvas::painter() { return *impl_->painter; }

void OffscreenCanvas::draw(Stage& stage, const SimulatedAds* ads, std::optional<Painter::PixelBox> only) {
  if (!ok()) return;
  impl_->painter->paint(stage, only);
  if (ads) ads->paint(*impl_->painter);
  // Lifts any clip and ages the text cache, so each draw counts as one frame there.
  impl_->painter->endFrame();
  SDL_RenderFlush(impl_->renderer.get());
}

void OffscreenCanvas::copyFullPicture() {
  if (!ok()) return;
  SDL_Renderer* renderer = impl_->renderer.get();
  if (!impl_->fullPicture) {
    SDL_Surface* s = impl_->surface.get();
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, s->format->format));
    if (!picture) return;
    for (int y = 0; y < picture->h; ++y) {  // a gradient, so no pixel is like its row's neighbours
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + static_cast<std::ptrdiff_t>(y) * picture->pitch);
      for (int x = 0; x < picture->w; ++x) row[x] = SDL_MapRGB(picture->format, static_cast<Uint8>(x), static_cast<Uint8>(y), 90);
    }
    impl_->fullPicture.reset(SDL_CreateTextureFromSurface(renderer, picture.get()));
    if (!impl_->fullPicture) return;
    SDL_SetTextureBlendMode(impl_->fullPicture.get(), SDL_BLENDMODE_NONE);
  }
  SDL_RenderCopy(renderer, impl_->fullPicture.get(), nullptr, nullptr);
  SDL_RenderFlush(renderer);
}

OffscreenCanvas::Pixel OffscreenCanvas::pixel(int x, int y) const {
  const SDL_Surface* s = impl_->surface.get();
  // A point off the canvas gives an all-zero Pixel. One on it has alpha 255, as the surface format
  // stores no alpha.
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
  SDL_RenderFlush(impl_->renderer.get());
  // Rows lie pitch bytes apart, which can be more than the width times 4.
  const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
  Uint32 value = 0;
  std::memcpy(&value, row + x * 4, 4);
  Pixel p;
  SDL_GetRGBA(value, s->format, &p.r, &p.g, &p.b, &p.a);
  return p;
}

std::vector<OffscreenCanvas::Pixel> OffscreenCanvas::pixels() const {
  std::vector<Pixel> out;
  const SDL_Surface* s = impl_->surface.get();
  if (!s) return out;
  SDL_RenderFlush(impl_->renderer.get());
  out.reserve(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint32 value = 0;
      std::memcpy(&value, row + x * 4, 4);
      Pixel& p = out.emplace_back();
      SDL_GetRGBA(value, s->format, &p.r, &p.g, &p.b, &p.a);
    }
  }
  return out;
}

bool OffscreenCanvas::savePng(const std::filesystem::path& file, std::string& why) const {
  if (!ok()) {
    why = impl_->error;
    return false;
  }
  SDL_RenderFlush(impl_->renderer.get());
  // Written with an opaque alpha channel, so the picture blends like any other image.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(impl_->surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    why = std::string("cannot convert the picture: ") + SDL_GetError();
    return false;
  }
  if (IMG_SavePNG(rgba.get(), file.c_str()) != 0) {
    why = "cannot write " + file.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

ShotFn offscreenShot(std::filesystem::path contentDir) {
  return [dir = std::move(contentDir)](Stage& stage, const std::filesystem::path& file, std::string& why) {
    // Each shot gets its own canvas, so images, fonts and text are loaded afresh every time.
    OffscreenCanvas canvas(static_cast<int>(std::lround(stage.stageWidth)), static_cast<int>(std::lround(stage.stageHeight)), dir);
    if (!canvas.ok()) {
      why = canvas.error();
      return false;
    }
    Runtime* rt = Runtime::currentOrNull();
    // The cast gives null for any other kind of ads, and the stage is then drawn alone.
    canvas.draw(stage, rt ? dynamic_cast<const SimulatedAds*>(rt->services.ads.get()) : nullptr);
    return canvas.savePng(file, why);
  };
}

}  // namespace rt::sdl
