#pragma once
// Level 4: a hub with thirteen close views, a gift opened with scissors, two dials, a maze and a
// keypad behind drawers, a shoe tipped by tilting the phone, two candles lit with one flame, a
// wire that wakes a system, a phone with a wire board and a maze on its screen, a box of sum
// wheels, a machine and the exit door.
#include <vector>

#include "room/accelerometer.h"
#include "room/drag_proxy.h"
#include "room/release_callback.h"
#include "room/room_level.h"
#include "room/scene_clip.h"

namespace levels {

class level4 : public room::RoomLevel {
 public:
  level4();

  // The members under the names the level's clips use.
  room::BackStack& backArray = backStack;
  bool& gameStart = onceGuard;
  bool& panelvar1 = panelOpen;
  room::HotspotTable& zoomShots = hotspots("hit", "gotoZoomShotFunc1",
                                           {"", "z1", "z17", "z3", "z7", "z9", "z11", "z15", "z2", "z14", "z6", "z5", "z19", "z18"});
  void startFunc() { setup(); }
  void backfun() { back(); }
  void tweeningFunc4() { handover(); }

  // Progress flags.
  room::FlagFamily& temp = flags.family("temp", 17);
  room::FlagFamily& open = flags.family("open", 33);
  room::FlagFamily& pr = flags.family("pr", 8);
  room::FlagFamily& a = flags.family("a", 20);
  // The rules' match and done marks of the use handler.
  room::FlagFamily& hi = flags.family("hi", 6);
  room::FlagFamily& h = flags.family("h", 6);
  bool& accVar1 = flags.scalar("accVar1");
  bool& shoeAccVar = flags.scalar("shoeAccVar");

  // The tilt: the shoe's frame 2 subscribes `updateHandler` to `acc1`.
  room::Accelerometer acc1{*this};
  void updateHandler(double gx, double gy, double gz);
  void rotafun1();

  // Drags of items 7, 10 and 15 onto their targets, and the release callbacks.
  room::DragProxy drags;
  room::ReleaseCallbacks callbacks;

 private:
  void candleLit();
  void doorOpened();
  void hubEnd();
  bool endRan_ = false;
};

// The scene clips' rows of level 4.
std::vector<room::ClipRow> level4ClipRows();
// Registers level 4's clips and puzzles (levels.cpp registers the level itself).
void registerLevel4(rt::ClassRegistry& classes);

}  // namespace levels
