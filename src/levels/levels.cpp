#include "levels/levels.h"

#include <string>

#include "levels/level1/level1.h"
#include "levels/level2/level2.h"
#include "levels/level3/level3.h"
#include "levels/level4/level4.h"
#include "levels/level5/level5.h"
#include "levels/level6/level6.h"
#include "levels/level7/level7.h"
#include "levels/level8/level8.h"

namespace levels {

namespace {

// Level N as the class "levelN". Its content is read when it is first made, not at start-up,
// so the window opens without waiting for any room and a run reads only the rooms it plays.
template <class Level>
void addLevel(rt::ClassRegistry& classes, int n) {
  classes.add("level" + std::to_string(n), [n] {
    readLevelContent(rt::Runtime::current(), n);
    return std::make_shared<Level>();
  });
}

}  // namespace

void registerLevels(rt::ClassRegistry& classes) {
  addLevel<level1>(classes, 1);
  classes.add<Slab>("hjnmhj_1826");
  classes.add<ExitDial>("bhjl___1813");
  room::registerClipRows(classes, level1ClipRows());
  addLevel<level2>(classes, 2);
  registerLevel2(classes);
  addLevel<level3>(classes, 3);
  registerLevel3(classes);
  addLevel<level4>(classes, 4);
  registerLevel4(classes);
  addLevel<level5>(classes, 5);
  registerLevel5(classes);
  addLevel<level6>(classes, 6);
  registerLevel6(classes);
  addLevel<level7>(classes, 7);
  registerLevel7(classes);
  addLevel<level8>(classes, 8);
  registerLevel8(classes);
}

void readLevelContent(rt::Runtime& runtime, int level) {
  runtime.library.loadFile(runtime.contentDir / ("level" + std::to_string(level) + ".json"));
}

}  // namespace levels
