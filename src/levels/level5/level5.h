#pragma once
// Level 5: the largest room. A hub with nineteen ways into thirty views; a desk drawer with a net,
// a fish tank, a drain lock, a wire board behind a box, two candles lit with matches, a mirror
// wiped with powder and shaken clean, a laptop with a code and a colour puzzle, a cupboard behind
// two dials, a washing machine behind a dial with path rules, a fan shaken to a stop, a dustbin,
// a chest with the last key, a phone to call with, and the exit door.
#include <vector>

#include "room/accelerometer.h"
#include "room/drag_proxy.h"
#include "room/release_callback.h"
#include "room/room_level.h"
#include "room/scene_clip.h"

namespace levels {

class level5 : public room::RoomLevel {
 public:
  level5();

  // The members under the names the level's clips use.
  room::BackStack& backArray = backStack;
  bool& ini = onceGuard;
  bool& panelvar1 = panelOpen;
  room::HotspotTable& bg1array =
      hotspots("hit", "bg1hitfun", {"", "z1", "z2", "z3", "z7", "z8", "z9", "z10", "z11", "z12", "z13", "z30", "z16", "z16",
                                    "z20", "z21", "z22", "z23", "z26", "z28"});
  void backfun() { back(); }
  void tweeningFunc5() { handover(); }

  // Progress flags.
  room::FlagFamily& temp = flags.family("temp", 24);
  room::FlagFamily& a = flags.family("a", 37);
  room::FlagFamily& b = flags.family("b", 10);   // the use handlers' one-shot flags (b1, b2, b5 .. b10)
  room::FlagFamily& h = flags.family("h", 8);    // the use rules' done marks, by rule
  room::FlagFamily& th = flags.family("th", 9);  // items used up when their panel closed (th1, th3 .. th9)
  room::FlagFamily& ft = flags.family("ft", 4);
  bool& shake1 = flags.scalar("shake1");
  bool& shake2 = flags.scalar("shake2");
  bool& shakef1 = flags.scalar("shakef1");
  bool& shakef2 = flags.scalar("shakef2");
  bool& shakePowder = flags.scalar("shakePowder");
  // While the matches' light step is pending, their press starts no drag.
  bool& lighting = flags.scalar("lighting");

  // The mirror's five shakes on `acc`, the fan's four on `acce`.
  room::ShakeSequence acc;
  room::ShakeSequence acce;
  void shafn() { acc.listen(1); }
  void shafn2() { acce.listen(1); }

  // Drags of items 3, 21 and 22, and the release callbacks.
  room::DragProxy drags;
  room::ReleaseCallbacks callbacks;

 private:
  void mirrorTo(int frame);
  void fanTo(int frame);
  void flameOver(const std::string& view);
  void lightStep(const std::string& view);
  void mfr();
  void hideMatchesIfBothLit();
};

// The scene clips' rows of level 5.
std::vector<room::ClipRow> level5ClipRows();
// Registers level 5's clips and puzzles (levels.cpp registers the level itself).
void registerLevel5(rt::ClassRegistry& classes);

}  // namespace levels
