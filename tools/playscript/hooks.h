#pragma once
#include "playscript/driver.h"

namespace driver {
// The game's answers to the driver, with the settings a scripted run injects.
Hooks gameHooks(rt::Runtime& runtime);
// The running level's part of the hooks (its view and its flags).
void addLevelHooks(Hooks& hooks);
}  // namespace driver
