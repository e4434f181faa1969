#pragma once
// The shell is the host of the built-in levels: it implements the room machinery's interface.
#include "room/level_host.h"

namespace shell {

using LevelHost = room::LevelHost;

}  // namespace shell
