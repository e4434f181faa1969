// The game: the app shell in an SDL window, with the saved record in the user's data folder.
#include <cstdio>
#include <memory>

#include "levels/levels.h"
#include "runtime/backend/sdl/services.h"
#include "runtime/backend/sdl/window.h"
#include "runtime/runtime.h"
#include "runtime/services/curl_downloader.h"
#include "runtime/services/file_record_store.h"
#include "shell/launch.h"
#include "shell/settings.h"

int main() {
  rt::Runtime runtime(rt::sdl::makeServices(std::make_unique<rt::FileRecordStore>(rt::sdl::saveFolder()),
                                            std::make_unique<rt::CurlDownloader>(), TB_CONTENT_DIR));
  try {
    shell::registerShell(runtime);
    levels::registerLevels(runtime.classes);
    levels::loadLevelContent(runtime);
  } catch (const rt::ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  shell::launch(runtime, shell::Settings::defaults());
  return rt::sdl::runWindow(runtime);
}
