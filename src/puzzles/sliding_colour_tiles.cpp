/*
 * Checks a board by colour group instead of by exact face, keeping the dealing and swapping of
 * TileSwapGrid.
 */
#include "puzzles/sliding_colour_tiles.h"

#include <algorithm>

namespace puzzles {

SlidingColourTiles::SlidingColourTiles(std::shared_ptr<const SlidingColourRow> row) : TileSwapGrid(row), row_(std::move(row)) {}

bool SlidingColourTiles::matched() {
  const int cols = std::max(1, row_->columns);
  for (int k = 1; k <= row_->tiles; ++k) {
    // Rows count from 1 because entry 0 is unused: with 4 columns, tile 5 gives (5 - 1) / 4 + 1 =
    // 2.
    const std::size_t r = static_cast<std::size_t>((k - 1) / cols) + 1;
    if (r >= row_->rowGroups.size()) return false;
    const int f = face(k);
    if (f < 1 || groupOf(f) != row_->rowGroups[r]) return false;
  }
  return row_->blankTile < 1 || face(row_->blankTile) == row_->blank;
}

void registerSlidingColour(rt::ClassRegistry& classes, const std::vector<SlidingColourRow>& rows) {
  registerRows<SlidingColourTiles>(classes, rows);
}

}  // namespace puzzles
