#pragma once
// Level 3: a hub with twelve hotspots and twenty close views, a bar of 15 slots shown five at a
// time on two pages, eleven close-up panels that slide in and out, four drags, two counted
// items, four release callbacks, the film handed over on back, six puzzles, a drum that spins
// in three stages and an exit door that opens in seven.
#include <vector>

#include "room/counted_item.h"
#include "room/drag_proxy.h"
#include "room/release_callback.h"
#include "room/room_level.h"
#include "room/scene_clip.h"

namespace levels {

class level3 : public room::RoomLevel {
 public:
  level3();

  // Progress flags (families) and single flags, by the names the clips and puzzles use.
  room::FlagFamily& temp = flags.family("temp", 26);
  room::FlagFamily& pr = flags.family("pr", 6);
  room::FlagFamily& a = flags.family("a", 41);
  room::FlagFamily& bt = flags.family("bt", 5);
  room::FlagFamily& b = flags.family("b", 10);
  room::FlagFamily& p = flags.family("p", 11);
  room::FlagFamily& t = flags.family("t", 5);
  room::FlagFamily& f = flags.family("f", 1);
  room::FlagFamily& o = flags.family("o", 2);
  room::FlagFamily& open = flags.family("open", 51);
  room::FlagFamily& use = flags.family("use", 13);  // use rule m applied
  bool& gameStart = onceGuard;
  bool& panelvar1 = panelOpen;
  room::BackStack& backArray = backStack;

  // Drags, counted items and release callbacks.
  room::DragProxy drags;
  room::CountedItems counted;
  room::ReleaseCallbacks callbacks;
  int& count = drags.rub(1).count;
  int& count1 = drags.rub(1).count1;
  int& btcount = counted.counts(18).shown;
  int& btcnt = counted.counts(18).collected;
  int& bcount = counted.counts(17).shown;
  int& bcnt = counted.counts(17).collected;

 private:
  void endTest();
  bool ended_ = false;
};

// The scene clips' rows of level 3.
std::vector<room::ClipRow> level3ClipRows();
// Registers the level's clips and puzzles (levels.cpp registers the level itself).
void registerLevel3(rt::ClassRegistry& classes);

}  // namespace levels
