#include "levels/levels.h"
#include "playscript/hooks.h"
#include "room/room_level.h"

namespace driver {

void addLevelHooks(Hooks& h) {
  // The built-in levels are registered before the shell boots; each reads its content at its
  // first start, as in the game.
  auto shellBoot = h.boot;
  h.boot = [shellBoot](rt::Runtime& r) {
    levels::registerLevels(r.classes);
    if (shellBoot) shellBoot(r);
  };
  h.levelView = [](rt::Runtime& r) { return room::runningView(r.stage()); };
  h.flag = [](rt::Runtime& r, const std::string& name) { return room::runningFlag(r.stage(), name); };
}

}  // namespace driver
