// The game: the app shell in an SDL window, with the saved record in the user's data folder.
//   tollbarrow [--settings FILE.json] [--exit-after-first-frame]
// The settings file replaces any of the shell's addresses and identifiers (the level server, the
// digests of downloaded levels, the store, walkthrough and social pages, the ad units).
// --exit-after-first-frame ends the run once the first frame is shown, for start-up measurements.
#include <cstdio>
#include <memory>
#include <string_view>

#include "levels/levels.h"
#include "runtime/backend/sdl/services.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/runtime.h"
#include "runtime/services/curl_downloader.h"
#include "runtime/services/file_record_store.h"
#include "shell/launch.h"
#include "shell/settings.h"

namespace {
int usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--settings FILE.json] [--exit-after-first-frame]\n", program);
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  shell::Settings settings = shell::Settings::defaults();
  bool firstFrameOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--settings" && i + 1 < argc) {
      try {
        settings = shell::readSettings(argv[++i]);
      } catch (const rt::ContentError& e) {
        std::fprintf(stderr, "settings: %s\n", e.what());
        return 1;
      }
    } else if (arg == "--exit-after-first-frame") {
      firstFrameOnly = true;
    } else {
      return usage(argv[0]);
    }
  }
  rt::Runtime runtime(rt::sdl::makeServices(std::make_unique<rt::FileRecordStore>(rt::sdl::saveFolder()),
                                            std::make_unique<rt::CurlDownloader>(), rt::defaultContentDir()));
  try {
    shell::registerShell(runtime);
    levels::registerLevels(runtime.classes);  // each level's content is read at its first start
  } catch (const rt::ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  shell::launch(runtime, settings);
  // Asked in the first tick, before its frame is drawn; the window leaves once that tick is over.
  if (firstFrameOnly) runtime.scheduler.onFrame([&runtime] { runtime.services.app->exit(); });
  return rt::sdl::runWindow(runtime);
}
