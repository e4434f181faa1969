#pragma once
// Tile swap grid: the first press picks a tile and remembers its face, the second names its
// partner; when the pair rule allows, the two tiles exchange faces; either way the pair is
// over. Solved when every tile shows its target (and the gate holds). Nothing on screen marks
// the first tile. A member is one `TileSwapRow`:
//
//   column        field                  example
//   tiles         stem, tiles, columns   "p", 16, 4   (p1..p16 row by row, 4 a row)
//   pair rule     pairs                  Neighbours (left, right, above, below, no wrap) or Any
//                 wrapColumns            the top and bottom tile of a column are neighbours too
//                 blank                  a face one of the two must show (0: none)
//                 armMs                  the second press counts only this long after the first;
//                                        a press before then is a new first press
//   start         start                  Deal (fixed, shuffled, range)
//   targets       targets                tile k shows targets[k-1]; empty: face k
//   gate, timing, hand-over: the columns of PuzzleRow
//
// Register the rows with registerTileSwap(classes, rows).
#include <string>
#include <vector>

#include "puzzles/puzzle_clip.h"

namespace puzzles {

struct TileSwapRow : PuzzleRow {
  enum class Pairs { Neighbours, Any };
  std::string stem = "p";
  int tiles = 0;
  int columns = 1;
  Pairs pairs = Pairs::Neighbours;
  bool wrapColumns = false;
  int blank = 0;
  double armMs = 0;
  Deal start{};
  std::vector<int> targets{};
};

class TileSwapGrid : public PuzzleClip {
 public:
  explicit TileSwapGrid(std::shared_ptr<const TileSwapRow> row);
  const TileSwapRow& member() const { return *row_; }
  int face(int k);
  // The tiles that tile t may be paired with, by the grid rule.
  std::vector<int> neighbours(int t) const;
  bool picking() const { return presses_ == 1; }

 protected:
  std::vector<PartSet> parts() const override { return {{row_->stem, row_->tiles}}; }
  void deal() override;
  void press(const std::string& stem, int k) override;
  bool matched() override;

 private:
  std::shared_ptr<const TileSwapRow> row_;
  int presses_ = 0;  // presses in the current pair
  int first_ = 0, firstFace_ = 0;
  bool armed_ = true;
  int armTimer_ = 0;
};

void registerTileSwap(rt::ClassRegistry& classes, const std::vector<TileSwapRow>& rows);

}  // namespace puzzles
