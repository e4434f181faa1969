#pragma once
// Sliding colour tiles: a tile swap grid whose pairs must include the blank face and whose
// goal is by colour: each row of the board holds faces of its own colour group, and the blank
// stands on a given tile. Face f belongs to group (f - 1) mod `groups`. A member is one
// `SlidingColourRow`, a TileSwapRow (tiles, pair rule with `blank` and `wrapColumns`, start,
// gate, hand-over) plus:
//
//   column         field        example
//   colour groups  groups       4
//   row targets    rowGroups    {0, 1, 2, 3, 0}   (entry 0 empty; row r's group)
//   blank target   blankTile    13
//
// Register the rows with registerSlidingColour(classes, rows).
#include <vector>

#include "puzzles/tile_swap_grid.h"

namespace puzzles {

struct SlidingColourRow : TileSwapRow {
  int groups = 4;
  std::vector<int> rowGroups{};
  int blankTile = 0;
};

class SlidingColourTiles : public TileSwapGrid {
 public:
  explicit SlidingColourTiles(std::shared_ptr<const SlidingColourRow> row);
  int groupOf(int face) const { return (face - 1) % row_->groups; }

 protected:
  bool matched() override;

 private:
  std::shared_ptr<const SlidingColourRow> row_;
};

void registerSlidingColour(rt::ClassRegistry& classes, const std::vector<SlidingColourRow>& rows);

}  // namespace puzzles
