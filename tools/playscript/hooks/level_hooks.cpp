#include "playscript/hooks.h"

namespace driver {

void addLevelHooks(Hooks&) {}

}  // namespace driver
