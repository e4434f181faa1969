// The least window program: opens a window as the game does on a desktop (SDL's software
// renderer), shows one cleared frame and exits. It is linked with every library the game links,
// so the start-up benchmark sets the game against what loading those libraries costs alone.
#include <SDL.h>

#include <memory>

namespace {
struct WindowGone {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererGone {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
}  // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  int shown = 1;
  {
    std::unique_ptr<SDL_Window, WindowGone> window(SDL_CreateWindow(
        "bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1136, 640, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    std::unique_ptr<SDL_Renderer, RendererGone> renderer(window ? SDL_CreateRenderer(window.get(), -1, 0) : nullptr);
    if (renderer) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
      SDL_RenderClear(renderer.get());
      SDL_RenderPresent(renderer.get());
      shown = 0;
    }
  }
  SDL_Quit();
  return shown;
}
