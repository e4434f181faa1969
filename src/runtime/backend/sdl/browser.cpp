/*
 * Hands a URL to the system through SDL once it passes the web address check; a refusal or an SDL
 * error is logged to stderr and returned as false.
 */
#include "runtime/backend/sdl/browser.h"

#include <cctype>
#include <cstdio>

#include "runtime/backend/sdl/sdl_handles.h"
#include "runtime/services/download.h"

namespace rt::sdl {

bool SdlBrowser::open(const std::string& url, const std::string& target) {
  if (!isWebAddress(url)) {
    std::fprintf(stderr, "browser: refused to open \"%s\": not an http or https address\n", url.c_str());
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    std::fprintf(stderr, "browser: cannot open %s: %s\n", url.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace rt::sdl
