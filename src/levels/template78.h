#pragma once
// The parameter row that levels 7 and 8 share: a 30-slot bar, a white glow on the held item and
// its slot, every use attempt ending the selection, the start run just after each hub entry.
#include <string>

#include "room/room_level.h"

namespace levels {

// The row for level `number` with `items` item clips, ending on the view `endLabel` (empty: the
// level's own clips run its end).
room::RoomParams template78Params(int number, int items, const std::string& endLabel);

}  // namespace levels
