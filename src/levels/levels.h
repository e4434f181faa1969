#pragma once
// The built-in levels: their classes and their content.
#include "runtime/runtime.h"

namespace levels {

// Registers every built-in level class and its scene-clip classes. Making a level reads its
// content first, when this run has not read it yet.
void registerLevels(rt::ClassRegistry& classes);
// Reads built-in level N's symbol library from the runtime's content folder, once a run (throws
// rt::ContentError, keeping nothing of the file, when it cannot be used).
void readLevelContent(rt::Runtime& runtime, int level);

}  // namespace levels
