/*
 * Gathers the services for a run, some made here and some handed in by the caller, and finds the
 * folder for saved data, falling back to the working directory.
 */
#include "runtime/backend/sdl/services.h"

#include <cstdio>

#include "runtime/backend/sdl/ads.h"
#include "runtime/backend/sdl/app.h"
#include "runtime/backend/sdl/browser.h"
#include "runtime/backend/sdl/sdl_handles.h"
#include "runtime/backend/sdl/sound.h"

namespace rt::sdl {

Services makeServices(std::unique_ptr<RecordStore> records, std::unique_ptr<Downloader> downloads,
                      const std::filesystem::path& contentDir) {
  Services s;
  s.records = std::move(records);
  s.downloads = std::move(downloads);
  s.sound = std::make_unique<MixerSound>(contentDir, MixerSound::Open::Later);  // the window opens it
  s.browser = std::make_unique<SdlBrowser>();
  s.ads = std::make_unique<SimulatedAds>();
  s.app = std::make_unique<SdlApp>();
  return s;
}

std::filesystem::path saveFolder() {
  struct Free {
    void operator()(char* p) const { SDL_free(p); }
  };
  // SDL allocates this string, so SDL_free must release it, not delete.
  std::unique_ptr<char, Free> path(SDL_GetPrefPath("", "tollbarrow"));
  if (path) return std::filesystem::path(path.get());
  std::fprintf(stderr, "save: no user data folder (%s); using ./save\n", SDL_GetError());
  std::filesystem::path fallback = std::filesystem::current_path() / "save";
  std::error_code ec;
  // With an error code a failure here does not throw, and the path is returned either way.
  std::filesystem::create_directories(fallback, ec);
  // Appending an empty path adds the closing separator: /x/save becomes /x/save/.
  return fallback / "";
}

}  // namespace rt::sdl
