#include "playscript/hooks.h"

namespace driver {

Hooks gameHooks(rt::Runtime&) {
  Hooks h;
  h.boot = [](rt::Runtime& r) {
    auto app = r.create("Mainclass");
    if (!app) throw std::runtime_error("boot: the game has no Mainclass yet");
    r.stage().addChild(app);
  };
  addLevelHooks(h);
  return h;
}

}  // namespace driver
