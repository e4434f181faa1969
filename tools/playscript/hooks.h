#pragma once
#include "playscript/driver.h"

namespace driver {
// The game's answers to the driver, with the settings a scripted run injects.
Hooks gameHooks(rt::Runtime& runtime);
}  // namespace driver
