/*
 * The default content folder is whatever path TB_CONTENT_DIR held at compile time.
 */
#include "runtime/runtime.h"

namespace rt {

std::filesystem::path defaultContentDir() { return TB_CONTENT_DIR; }

}  // namespace rt
