#pragma once
// Level 3's own puzzles and the drum: the slide tiles `puz1`, the tiles and dial `puz2`, the
// letter dial `puz3`, and the drum `drum1` that spins in three stages.
#include <memory>
#include <string>

#include "puzzles/tile_swap_grid.h"
#include "room/room_level.h"
#include "runtime/runtime.h"

namespace levels {

// Eight tiles rearranged by dragging: the pressed tile becomes a gap that travels under the
// pointer, each tile passed hands its face one step back, and the carried face lands where the
// pointer was last over a tile.
class SlideTiles : public rt::Clip {
 public:
  SlideTiles();
  int face(int k);
  int gap() const { return gap_; }

 private:
  void build();
  void pressed(rt::Event& e);
  void moved();
  void released();
  void solvedFrame();
  void knobFrame();
  rt::Clip* tile(int k) { return child<rt::Clip>("c" + std::to_string(k)); }
  int gap_ = 0, carried_ = 0;
  std::weak_ptr<rt::DisplayObject> proxy_;
};

// Six tiles exchanged two at a time, with a dial turned by its grip; solved with the tiles on
// their targets, the dial let go in its window and the film's spot pressed.
class TilesAndDial : public puzzles::TileSwapGrid {
 public:
  explicit TilesAndDial(std::shared_ptr<const puzzles::TileSwapRow> row);
  double dial();

 protected:
  void deal() override;
  void press(const std::string& stem, int k) override;
  bool matched() override;

 private:
  void gripPressed();
  void gripMoved();
  void gripReleased();
  rt::DisplayObject* grip();
  bool turning_ = false;
};

// The letter dial: each letter spot turns the dial with the pointer and is taken when let go
// over the marker in the order I, N, D, I, A.
class LetterDial : public rt::Clip {
 public:
  LetterDial();

 private:
  void build();
  void pressed(rt::Event& e);
  void moved();
  void released();
  void setLive(bool on);
  void write(int k, const std::string& letter);
  int spot_ = 0;
  bool iPending_ = false, iOnce_ = false, n_ = false, d_ = false, a_ = false;
};

// The drum: three stages, each a loop of wait, spin and hold that only its stop spot ends.
class Drum : public rt::Clip {
 public:
  Drum();

 private:
  struct Stage {
    int loop, stop, ended;
    double waitMs;
    const char* spot;
    const char* flag;
  };
  void arriveLoop(const Stage& s);
  void arriveStop(const Stage& s);
  void stopPressed(rt::Event& e);
  room::RoomLevel* level() { return room::RoomLevel::of(*this); }
  int waitTimer_ = 0;
};

void registerLevel3Puzzles(rt::ClassRegistry& classes);

}  // namespace levels
