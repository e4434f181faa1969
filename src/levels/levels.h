#pragma once
// The built-in levels: their classes and their content.
#include "runtime/runtime.h"

namespace levels {

// Registers every built-in level class and its scene-clip classes.
void registerLevels(rt::ClassRegistry& classes);
// Loads the built-in levels' symbol libraries from the runtime's content folder (once each).
void loadLevelContent(rt::Runtime& runtime);

}  // namespace levels
