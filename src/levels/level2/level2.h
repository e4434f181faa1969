#pragma once
// Level 2: a first room of one wall and six close-ups, a door to a second room of three walls
// joined by next and previous arrows, 31 items, 17 close-up panels and nine puzzles.
#include <string>
#include <vector>

#include "puzzles/puzzle_clip.h"
#include "room/room_level.h"
#include "room/scene_clip.h"

namespace levels {

class level2 : public room::RoomLevel {
 public:
  level2();

  // The set-up and its once-guard, the back stack, the two wall stacks, the hotspot tables.
  void initfun() { setup(); }
  bool& begin = onceGuard;
  room::BackStack& backarray = backStack;
  room::BackStack nextarray, prevarray;
  room::HotspotTable& zoom = hotspots("hit", "hitfun1", {"", "page1", "page2", "page3", "page4", "page5", "page6"});
  room::HotspotTable& zoom1 = hotspots("kit", "hitfun2", {"", "page7", "page8", "page9", "page16", "page20"});
  room::HotspotTable& zoom2 = hotspots("jit", "hitfun3", {"", "page21", "page13", "page15"});
  room::HotspotTable& zoom3 = hotspots("git", "hitfun4", {"", "page10", "page12", "page14", "page17", "page18", "page19", "page24"});
  // Item tables: entry k is the item of panel k (arr1) and of rule m (arr2).
  std::vector<int>& arr1 = panelItems;
  std::vector<int>& arr2 = ruleItems;
  bool& pc = panelOpen;
  // The disc puzzle's goal: column i holds the angles of discs 1 to 4.
  std::vector<int> arr3, arr4, arr5, arr6;
  int count1 = 0;  // keys put into the key shelf

  // Handlers and operations, under the names the level's clips use.
  void changeframe();
  void backfun() { back(); }
  void next_fun();
  void pre_fun();
  void addinv(rt::Event& ev);
  void addobj(rt::Event& ev);
  void hitfunction(rt::Event& ev);
  void rote1() { stoneStep("biller1"); }
  void rote2() { stoneStep("biller2"); }
  void tweeningFunc2() { handover(); }

  // Progress flags.
  room::FlagFamily& a = flags.family("a", 38);
  room::FlagFamily& n = flags.family("n", 31);
  room::FlagFamily& e = flags.family("e", 31);
  room::FlagFamily& hi = flags.family("hi", 14);
  room::FlagFamily& h = flags.family("h", 14);

 private:
  void stoneStep(const std::string& stone);
  int keysPlaced() const { return int(h[11]) + int(h[12]) + int(h[13]); }
};

// Presses make the button flash: frame 2 for 200 ms, then back to frame 1.
class PressFlash : public rt::Clip {
 public:
  PressFlash();
  void flash();
};

// The oven: a counter lock of three flashing buttons on frame 1, then the open oven, three
// burning steps and the final state that offers item 17.
class OvenLock : public puzzles::PuzzleClip {
 public:
  OvenLock();
  int count(int k) const { return counts_[static_cast<std::size_t>(k)]; }

 protected:
  std::vector<puzzles::PartSet> parts() const override { return {{"btn", 3}}; }
  void built() override;
  void press(const std::string& stem, int k) override;
  bool matched() override;
  void solving() override;

 private:
  void clear();
  void show(int k);
  void arrive(int frame);
  int counts_[4] = {};
};

// Four discs turned 20 degrees a press until they stand in one column of the level's goal.
class DiscPuzzle : public puzzles::PuzzleClip {
 public:
  explicit DiscPuzzle(std::shared_ptr<const puzzles::PuzzleRow> row);
  // An angle in whole degrees, brought into (-180, 180].
  static int normal(int degrees);
  int angle(int k);

 protected:
  std::vector<puzzles::PartSet> parts() const override { return {{"round", 4}}; }
  void press(const std::string& stem, int k) override;
  bool matched() override;
};

// Thirteen tiles on two overlapping rings of eight, each ring turned by its button.
class RingPuzzle : public puzzles::PuzzleClip {
 public:
  explicit RingPuzzle(std::shared_ptr<const puzzles::PuzzleRow> row);
  int face(int k);
  static const std::vector<int>& ring(int r);

 protected:
  std::vector<puzzles::PartSet> parts() const override { return {{"rotate", 2}}; }
  std::vector<puzzles::PartSet> pieces() const override { return {{"p", 13}}; }
  void built() override;
  void press(const std::string& stem, int k) override;
  bool matched() override;

 private:
  void turn(int r, int places);
};

// 27 pieces dragged one at a time onto the slot of their number; the 27th opens the host.
class JigsawBoard : public rt::Clip {
 public:
  JigsawBoard();
  int placed() const { return placed_; }
  int dragged() const { return dragged_; }

 private:
  void setPressable(bool on);
  void piecePressed(rt::Event& e);
  void pieceReleased(rt::Event& e);
  int dragged_ = 0;
  int placed_ = 0;
};

// The level's scene clips, puzzle rows and their classes (levels.cpp registers the level itself).
void registerLevel2(rt::ClassRegistry& classes);

}  // namespace levels
