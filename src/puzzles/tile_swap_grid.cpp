/*
 * Keeps the board in the tile clips themselves: the frame a clip stands on is the tile's face, and
 * no second copy is stored. deal() sets those frames, press() exchanges two of them, and matched()
 * reads them back through face(). Between two presses only the first tile, its face and the arming
 * state are remembered.
 */
#include "puzzles/tile_swap_grid.h"

#include <algorithm>

namespace puzzles {

TileSwapGrid::TileSwapGrid(std::shared_ptr<const TileSwapRow> row) : PuzzleClip(row), row_(std::move(row)) {}

int TileSwapGrid::face(int k) {
  auto* p = part(row_->stem, k);
  return p ? p->currentFrame() : 0;
}

std::vector<int> TileSwapGrid::neighbours(int t) const {
  const int n = row_->tiles, cols = std::max(1, row_->columns), rows = (n + cols - 1) / cols;
  if (t < 1 || t > n) return {};
  if (row_->pairs == TileSwapRow::Pairs::Any) {
    std::vector<int> all;
    for (int k = 1; k <= n; ++k)
      if (k != t) all.push_back(k);
    return all;
  }
  const int r = (t - 1) / cols, c = (t - 1) % cols;
  std::vector<int> out;
  auto add = [&](int rr, int cc) {
    int k = rr * cols + cc + 1;
    // The last row may be short: 7 tiles in 3 columns leave one tile there, so below tile 5 would
    // come k = 8, which k <= n rejects. The search drops a duplicate, as when two wrapped rows
    // make one tile both the wrapped and the direct neighbour.
    if (rr >= 0 && rr < rows && cc >= 0 && cc < cols && k <= n && k != t &&
        std::find(out.begin(), out.end(), k) == out.end())
      out.push_back(k);
  };
  if (row_->wrapColumns && r == 0) add(rows - 1, c);
  if (row_->wrapColumns && r == rows - 1) add(0, c);
  add(r - 1, c);
  add(r + 1, c);
  add(r, c - 1);
  add(r, c + 1);
  return out;
}

void TileSwapGrid::deal() {
  auto faces = row_->start.deal(row_->tiles);
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (auto* p = part(row_->stem, static_cast<int>(i) + 1)) p->gotoAndStop(faces[i]);
}

void TileSwapGrid::press(const std::string&, int t) {
  const int f = face(t);
  // A press before the first tile is armed is a new first press.
  if (presses_ == 0 || !armed_) {
    presses_ = 1;
    first_ = t;
    firstFace_ = f;
    if (row_->armMs > 0) {
      armed_ = false;
      // Without this, the timer of an abandoned first press would arm the new one early: with
      // armMs 500 and presses at 0 and 400, at 500 instead of 900.
      rt::clearTimer(armTimer_);
      armTimer_ = rt::setTimeout(row_->armMs, [this] { armed_ = true; }, life());
    }
    return;
  }
  presses_ = 0;
  auto near = neighbours(first_);
  if (t == first_ || std::find(near.begin(), near.end(), t) == near.end()) return;
  if (row_->blank > 0 && firstFace_ != row_->blank && f != row_->blank) return;
  if (auto* p = part(row_->stem, t)) p->gotoAndStop(firstFace_);
  if (auto* p = part(row_->stem, first_)) p->gotoAndStop(f);
}

bool TileSwapGrid::matched() {
  for (int k = 1; k <= row_->tiles; ++k) {
    // A non-empty target list needs an entry for every tile.
    int target = row_->targets.empty() ? k : row_->targets[static_cast<std::size_t>(k - 1)];
    if (face(k) != target) return false;
  }
  return true;
}

void registerTileSwap(rt::ClassRegistry& classes, const std::vector<TileSwapRow>& rows) {
  registerRows<TileSwapGrid>(classes, rows);
}

}  // namespace puzzles
