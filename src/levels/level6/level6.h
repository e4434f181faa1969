#pragma once
// Level 6: a hub of twenty hotspots and close views, ten close-up panels, three candles placed in
// a circle of three timed stages, thirteen dragged items (five cards on a card table whose faces
// are then exchanged, a torch, a magnifier on a maze window, a tin opener led round its lid, two
// brushes and three toys weighed in a panel), two wheel locks, a keypad and a six-dial box.
#include <vector>

#include "room/counted_item.h"
#include "room/drag_proxy.h"
#include "room/release_callback.h"
#include "room/room_level.h"
#include "room/scene_clip.h"

namespace levels {

class level6 : public room::RoomLevel {
 public:
  level6();

  // The members under the names the level's clips and puzzles use.
  room::BackStack& backArray = backStack;
  bool& gameStart = onceGuard;
  bool& panelvar1 = panelOpen;
  void startFunc() { setup(); }
  void backFunc() { back(); }
  void tweeningFunc6() { handover(); }

  // Progress flags.
  room::FlagFamily& temp = flags.family("temp", 33);
  room::FlagFamily& open = flags.family("open", 41);
  room::FlagFamily& pr = flags.family("pr", 5);
  room::FlagFamily& a = flags.family("a", 33);
  room::FlagFamily& o = flags.family("o", 3);
  room::FlagFamily& bt = flags.family("bt", 5);
  room::FlagFamily& p = flags.family("p", 11);
  room::FlagFamily& c = flags.family("c", 4);
  room::FlagFamily& s = flags.family("s", 25);
  room::FlagFamily& y = flags.family("y", 5);
  room::FlagFamily& use = flags.family("use", 9);  // use rule m applied
  bool& d1 = flags.scalar("d1");                    // a first face picked for an exchange

  // The card table's exchange: the slot picked first and the face it showed then.
  int dummy1 = 0;
  int dummy2 = 0;

  room::DragProxy drags;
  room::CountedItems counted;
  room::ReleaseCallbacks callbacks;
  int& bcount = counted.counts(2).shown;
  int& bcnt = counted.counts(2).collected;

  // The card table of "z5pg".
  void dummyfn();
  void puzfun3(int slot);
  // The check 200 ms after a press: it judges the table shown, or, with "z5pg" left, the table
  // as it stood when it was left.
  void fn22(const std::shared_ptr<rt::DisplayObject>& tableLeft);
  void f1();
  // Both clock hands set: the wall clock opens on "z25pg".
  void openfun();
  // The three zones painted: the painting is finished.
  void gofun();

  // A card let go over the table: true when a slot took it.
  bool dropCard(int card, rt::DisplayObject& proxy);
  // The brush over the painting: true once the third zone is painted.
  bool paintZone(rt::DisplayObject& brush);

 private:
  void restoreTable();
  void hubEnd();
  int face(int slot);
  static int face(rt::DisplayObject* table, int slot);
};

// The scene clips' rows of level 6.
std::vector<room::ClipRow> level6ClipRows();
// Registers the level's clips and puzzles (levels.cpp registers the level itself).
void registerLevel6(rt::ClassRegistry& classes);

}  // namespace levels
