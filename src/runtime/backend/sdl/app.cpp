#include "runtime/backend/sdl/app.h"

#include "runtime/backend/sdl/sdl_handles.h"

namespace rt::sdl {

void SdlApp::keepAwake(bool on) {
  awake_ = on;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // the window applies it when it opens
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

}  // namespace rt::sdl
