#include "playscript/hooks.h"
#include "room/room_level.h"

namespace driver {

void addLevelHooks(Hooks& h) {
  h.levelView = [](rt::Runtime& r) -> std::optional<std::string> {
    if (auto* level = room::runningLevel(r.stage())) return level->currentLabel();
    return std::nullopt;
  };
  h.flag = [](rt::Runtime& r, const std::string& name) -> std::optional<bool> {
    if (auto* level = room::runningLevel(r.stage())) return level->flag(name);
    return std::nullopt;
  };
}

}  // namespace driver
