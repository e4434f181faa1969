/*
 * Gathers the eight built-in levels in one place, registering their classes and loading one
 * content file for each. A new level needs an entry in both functions.
 */
#include "levels/levels.h"

#include "levels/level1/level1.h"
#include "levels/level2/level2.h"
#include "levels/level3/level3.h"
#include "levels/level4/level4.h"
#include "levels/level5/level5.h"
#include "levels/level6/level6.h"
#include "levels/level7/level7.h"
#include "levels/level8/level8.h"

namespace levels {

void registerLevels(rt::ClassRegistry& classes) {
  // Level 1 has its classes and clip rows added one by one here, while levels 2 to 8 each bring a
  // function that registers everything of theirs.
  classes.add<level1>("level1");
  classes.add<Slab>("hjnmhj_1826");
  classes.add<ExitDial>("bhjl___1813");
  room::registerClipRows(classes, level1ClipRows());
  registerLevel2(classes);
  registerLevel3(classes);
  registerLevel4(classes);
  registerLevel5(classes);
  registerLevel6(classes);
  registerLevel7(classes);
  registerLevel8(classes);
}

void loadLevelContent(rt::Runtime& runtime) {
  for (const char* file :
       {"level1.json", "level2.json", "level3.json", "level4.json", "level5.json", "level6.json", "level7.json", "level8.json"})
    runtime.library.loadFile(runtime.contentDir / file);
}

}  // namespace levels
