#pragma once
// Level 8: a bedroom with four window panes to fill with diamonds, a light table and lamps
// that run in turn, a colour box with a ball puzzle, a swap lock, three number locks and an
// exit that opens from its lock.
#include <vector>

#include "room/counted_item.h"
#include "room/room_level.h"
#include "room/scene_clip.h"

namespace levels {

class level8 : public room::RoomLevel {
 public:
  level8();

  // The template's members under the names the level's clips use.
  room::BackStack& backArray = backStack;
  room::HotspotTable& zoomarr = hotspots("hit", "hitfun", {"", "s1", "s5", "s43", "s8", "s15", "s12"});
  bool& gameStart = onceGuard;
  void startGame() { setup(); }
  void selectfn(rt::Event& ev) { select(ev); }
  void addfun(rt::Event& ev) { pickup(ev); }
  void hitfunction(rt::Event& ev) { use(ev); }
  void stagefix(bool) { endUse(); }
  // Back stops the running lights of the view it is pressed in, then goes back.
  void backfun();
  void tweeningFunc8() { handover(); }
  // One step of the level's own lamps in s9.
  void zoobieefun1();
  // After a pane closes: the windows clip of the view moves on once all four are closed.
  void panesClosed();
  // Stops the running lights of every view but `view`.
  void stopLightsBut(const std::string& view);

  // Progress flags.
  room::FlagFamily& n = flags.family("n", 40);
  room::FlagFamily& ph = flags.family("ph", 50);
  room::FlagFamily& useDone = flags.family("use", 40);
  room::FlagFamily& k = flags.family("k", 5);
  bool& opennumber = flags.scalar("opennumber");
  bool& opencolor = flags.scalar("opencolor");
  bool& opennumbers = flags.scalar("opennumbers");
  bool& openswap = flags.scalar("openswap");
  bool& ggvar = flags.scalar("ggvar");

  // Item 2 is counted: four diamonds; `ggcout` its count.
  room::CountedItems counted{*this,
                             {{.item = 2, .pickup = "addfun1", .use = "", .pieceStem = "diamnd",
                               .pieceFlags = {"k2", "k3", "k4", "k5"}, .text = "diamnd_txt", .targets = {},
                               .readyFlag = "ggvar", .compactAfterPiece = true, .firstPiece = 2, .spend = "spend2"}}};
  int& ggcout = counted.counts(2).shown;

  // The running lights: the light table of s8 (`setid`), its copy in the hub (`setid2`), the
  // level's own lamps in s9 (`setid1`, stepped by `ky`).
  int setid = 0, setid2 = 0, setid1 = 0;
  int ky = 0;
};

// The scene clips' rows of level 8.
std::vector<room::ClipRow> level8ClipRows();
// Registers level 8's clips and puzzles (levels.cpp registers the level itself).
void registerLevel8(rt::ClassRegistry& classes);

}  // namespace levels
