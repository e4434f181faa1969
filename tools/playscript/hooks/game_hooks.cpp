/*
 * Builds the table of callbacks through which the driver boots the game and reads its state. Boot
 * prepares a fresh save folder and the services first, then registers and launches the shell. The
 * other hooks look the shell up on each call and give an empty or false answer when there is none.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "playscript/hooks.h"
#include "runtime/backend/sdl/offscreen.h"
#include "runtime/services/file_record_store.h"
#include "shell/launch.h"
#include "shell/mainclass.h"

namespace driver {

namespace {

// A save folder of the run's own, removed when the driver is done with it.
struct SaveFolder {
  std::filesystem::path path;
  SaveFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tollbarrow-play-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the path is taken from the buffer only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("boot: no temporary save folder");
    path = pattern;
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;
  ~SaveFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A scripted run reaches no network: downloads are answered by an empty table (refused).
shell::Settings scriptedSettings() {
  shell::Settings s = shell::Settings::defaults();
  s.levelServer = "http://127.0.0.1:9";
  return s;
}

}  // namespace

Hooks gameHooks(rt::Runtime&) {
  Hooks h;
  // std::function needs a copyable capture; copies of boot share this one folder, which lasts
  // until the last copy goes.
  auto folder = std::make_shared<std::unique_ptr<SaveFolder>>();
  h.boot = [folder](rt::Runtime& r) {
    *folder = std::make_unique<SaveFolder>();
    r.services.records = std::make_unique<rt::FileRecordStore>((*folder)->path);
    r.services.downloads = std::make_unique<rt::ScriptedDownloader>();
    if (!r.shot) r.shot = rt::sdl::offscreenShot(r.contentDir);  // `shot FILE.png` draws off screen
    shell::registerShell(r);
    shell::launch(r, scriptedSettings());
  };
  h.booted = [](rt::Runtime& r) {
    auto* m = shell::shellOf(r);
    return m && m->frameLabel() == "playPage";
  };
  h.shellLabel = [](rt::Runtime& r) {
    auto* m = shell::shellOf(r);
    return m ? m->currentLabel() : std::string();
  };
  h.record = [](rt::Runtime& r) -> std::shared_ptr<rt::Record> {
    auto* m = shell::shellOf(r);
    return m ? m->sharedObj : nullptr;
  };
  h.seconds = [](rt::Runtime& r, int level) -> std::optional<int> {
    auto* m = shell::shellOf(r);
    // Levels count from 1 and index directly: level 1 reads slot 1, level 0 gives nullopt.
    if (!m || level < 1 || level > shell::kLevels) return std::nullopt;
    return m->timeCounts[static_cast<std::size_t>(level)];
  };
  // Must follow the boot assignment, since it wraps that hook to register levels first.
  addLevelHooks(h);
  return h;
}

}  // namespace driver
