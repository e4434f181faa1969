#include "levels/levels.h"

#include "levels/level1/level1.h"

namespace levels {

void registerLevels(rt::ClassRegistry& classes) {
  classes.add<level1>("level1");
  classes.add<Slab>("hjnmhj_1826");
  classes.add<ExitDial>("bhjl___1813");
  room::registerClipRows(classes, level1ClipRows());
}

void loadLevelContent(rt::Runtime& runtime) { runtime.library.loadFile(runtime.contentDir / "level1.json"); }

}  // namespace levels
