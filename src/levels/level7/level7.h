#pragma once
// Level 7: a dark room brought back to light. A wire, a flower pot with a key and a clue card,
// a tile puzzle that frees a switch, a cabinet with a key box and a bulb cupboard, a toy train
// driven by two batteries, a toy track, a number lock, a lamp stand over a needle lock, a tape
// box and a light box that opens the escape way.
#include <vector>

#include "room/counted_item.h"
#include "room/release_callback.h"
#include "room/room_level.h"
#include "room/scene_clip.h"

namespace levels {

class level7 : public room::RoomLevel {
 public:
  level7();

  // The template's members under the names the level's clips use.
  room::BackStack& backArray = backStack;
  room::HotspotTable& zoomarr = hotspots("hit", "hitfun", {"", "s2", "s5", "s9", "s10", "s12", "s13"});
  bool& gameStart = onceGuard;
  bool& panelvar1 = panelOpen;
  void startGame() { setup(); }
  void selectfn(rt::Event& ev) { select(ev); }
  void addfun(rt::Event& ev) { pickup(ev); }
  void hitfunction(rt::Event& ev) { use(ev); }
  void stagefix(bool) { endUse(); }
  void hitfun(rt::Event& ev) { dispatch(zoomarr, ev); }
  void backfun() { back(); }
  void tweeningFunc7() { handover(); }

  // Progress flags.
  room::FlagFamily& n = flags.family("n", 40);
  room::FlagFamily& ph = flags.family("ph", 50);
  room::FlagFamily& useDone = flags.family("use", 40);
  room::FlagFamily& k = flags.family("k", 6);
  room::FlagFamily& l = flags.family("l", 8);
  room::FlagFamily& a = flags.family("a", 6);
  room::FlagFamily& fr = flags.family("fr", 1);
  bool& openstick = flags.scalar("openstick");
  bool& opennumber = flags.scalar("opennumber");
  bool& openwood = flags.scalar("openwood");
  bool& ggvar = flags.scalar("ggvar");
  bool& gvar = flags.scalar("gvar");

  // Items 5 (two batteries) and 7 (two long bulbs) are counted; `ggcout` and `gcout` their counts.
  room::CountedItems counted{*this,
                             {{.item = 5, .pickup = "addfun1", .use = "", .pieceStem = "batery", .pieceFlags = {"k5", "k6"},
                               .text = "battery_txt", .targets = {}, .readyFlag = "ggvar", .compactAfterPiece = true, .firstPiece = 5,
                               .spend = "spend5"},
                              {.item = 7, .pickup = "addfun2", .use = "", .pieceStem = "longba", .pieceFlags = {"l7", "l8"},
                               .text = "long_txt", .targets = {}, .readyFlag = "gvar", .compactAfterPiece = true, .firstPiece = 7,
                               .spend = "spend7"}}};
  int& ggcout = counted.counts(5).shown;
  int& gcout = counted.counts(7).shown;
  // The tile puzzle's release: item 3 goes once the puzzle is solved.
  room::ReleaseCallbacks callbacks{*this, {{.name = "freefun1", .guard = {"openstick"}, .once = "fr1", .items = {3}}}};
  void freefun1() { call("freefun1"); }
};

// The scene clips' rows of level 7.
std::vector<room::ClipRow> level7ClipRows();
// Registers level 7's clips and puzzles (levels.cpp registers the level itself).
void registerLevel7(rt::ClassRegistry& classes);

}  // namespace levels
